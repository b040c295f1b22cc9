#pragma once
// Scene objects: pictures that float over the background, move by a motion pattern, show on a
// schedule with fades, and face the way they travel. TAnimObject holds the settings read from
// the objects text (TObjectSettings; the keys in ObjectKeys.hpp) and, privately, the state of
// placement, motion and schedule; TImgObject and TGifObject load and draw the picture;
// TAnimObjects is the scene's list. The play's object driver (ObjectDriver.hpp) ticks every
// object once every 5 ms of the play's clock, on the frame's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ObjectSettings.hpp"
#include "platform/IniStore.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

// What the engine needs to draw one object: where the last tick left it.
struct TObjectView {
  bool Displayed = false;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Flipped = false;
  uint8_t Alpha = 255;
};

// "Obj" + index: the object's section in the objects text.
std::string ObjectSectionName(int32_t index);

constexpr uint32_t kFinishedShowStart = 0xFFFFFFFFu;

class TRandom;
// Test-only access to an object's runtime state; defined with the object tests.
class TAnimObjectProbe;

class TAnimObject {
 public:
  TAnimObject();
  virtual ~TAnimObject();
  TAnimObject& operator=(const TAnimObject&) = delete;
  // A fresh object with this one's settings and decoded picture, not started: the one a play
  // of the scene runs.
  virtual std::unique_ptr<TAnimObject> Clone() const;

  // The object's section of the objects text, as read (and as SaveToText writes it back).
  TObjectSettings Settings;
  int32_t Index = 0;  // position in the object list; names the section ("Obj" + Index)

  // Set by the engine before StartAnimation: the scene as designed and the frame drawn into.
  int32_t SceneWidth = 0, SceneHeight = 0;
  TRect FrameRect;

  // The picture, written by the subclasses when they load it (PicWidth = PicHeight = 0: none).
  // Its master alpha carries the object's current opacity; a tick changes only that.
  int32_t PicWidth = 0, PicHeight = 0;
  TBitmap32 MirrorPicture;
  TBitmap32 Picture;
  // The picture as drawn: Picture, or, for an object facing the other way, Picture mirrored into
  // MirrorPicture.
  const TBitmap32& PictureAsShown(bool flipped);

  // Sets the object up to play from `now`: its picture, the start of its show schedule, its
  // start point and motion, drawn from `random`.
  virtual void Prepare(uint32_t now, TRandom& random);
  virtual void StopAnimation();
  // The object's section as the objects text holds it: the common keys, then the picture keys.
  virtual std::string SaveToText();
  // Every key of the object's section of `text`: picture keys first, then the common keys.
  void LoadFromText(const std::string& text);
  // The same from a parsed objects text, which the object list parses once for all objects. The
  // object keeps a copy of its own section only.
  virtual void LoadFromIni(const TIniStore& objects);
  // The "ObjType" the object writes ("IMG", "GIF"); empty for the base object.
  virtual std::string_view ObjType() const { return {}; }

  // Prepares the object and lets it play: from now on the play's driver ticks it, and it draws
  // from `random` (the play's generator, which must outlive the play) whenever it moves.
  void StartAnimation(uint32_t now, TRandom& random);
  // One step at `now`: the show schedule, the fades, the motion and the facing, then the
  // snapshot the engine draws. Nothing for an object never started.
  void Tick(uint32_t now);
  int32_t ScreenLeft() const;
  int32_t ScreenTop() const;

  // Engine side. View is the snapshot of the last Tick (or Prepare); SyncPicture brings the
  // picture up to date (GIF frames that are due); Draw stretches the picture onto `target` at
  // the snapshot's rectangle.
  TObjectView View() const { return Published; }
  virtual void SyncPicture() {}
  // The base object has no picture of its own and draws nothing.
  virtual void Draw(TBitmap32& /*target*/, const TObjectView& /*v*/) {}
  // Counts a GIF's frames due by `now`; nothing for stills.
  virtual void AdvanceTiming(uint32_t /*now*/) {}

  // Round(Opacity * 2550 / 100): the master alpha of a fully shown object.
  uint8_t OpacityAlpha() const;

 protected:
  TAnimObject(const TAnimObject&) = default;  // for Clone
  // The snapshot as of now.
  TObjectView MakeView() const;
  // Reads the common keys of the object's section from Ini.
  void ReadSettings();

  TIniStore Ini;  // the object's own section while it is read or written
  TObjectView Published;
  std::vector<int32_t> DrawColumns;  // source column of each drawn column
  std::vector<TColor32> DrawPixels;  // one drawn row's source pixels
  std::vector<uint8_t> DrawAlphas;   // and their alphas

 private:
  friend class TAnimObjectProbe;

  // Where the object is and how its generators move it; Prepare sets it up again.
  struct TMotionState {
    double X = 0, Y = 0;  // reference point, scene pixels
    int32_t StartX = 0, StartY = 0;  // the start point Prepare chose
    TRect Area;  // the rectangle the reference point moves in
    double ScaleX = 0, ScaleY = 0;  // frame pixels per scene pixel
    int32_t Speed = 100;  // MotionSpeed * 10
    int32_t StepCount = 0;
    double BounceX = 0, BounceY = 0;
    int32_t DirX = 0, DirY = 0;  // -1 or +1
    int32_t WrapDirX = 0, WrapDirY = 0;  // travel direction of the wrap motions
    double WanderX = 0, WanderY = 0;
    int32_t WanderDirX = 0;  // -1 or +1
    int32_t WanderDirY = 0;  // -1, 0 or +1
    int32_t WanderRangeX = 500, WanderRangeY = 1000;  // bounds of the random step factors
    int32_t WanderSteps = 0, WanderLimit = 0;  // steps since the last turn; steps until the next
    bool OffScreen = false;  // just left the scene through an allowed side
  };
  // When the object shows.
  struct TScheduleState {
    bool Displayed = false;  // shown and moving
    uint32_t ShowStart = 0;  // tick count at which the current wait began; kFinishedShowStart: done
    int32_t ShowDelay = 0;   // seconds from ShowStart until showing
  };

  // The steps of Tick; `elapsed` is the wrap-around time since ShowStart.
  void AwaitShowing(int64_t elapsed);
  void ApplyFades(int64_t elapsed);
  bool ShowingEnds(int64_t elapsed) const;
  void EndShowing(uint32_t now);
  void StepMotion();
  void MoveByPattern();
  void FaceTravel(int32_t oldLeft);

  void ResetMotion();
  int32_t StartCoordinate(TPositionType type, int32_t pos, int32_t lo, int32_t hi) const;
  void ApplyFadePercent(int64_t num, int64_t den);

  TMotionState Moving;
  TScheduleState Schedule;
  bool Flipped = false;  // draw the picture mirrored left-right
  bool Running = false;  // started and not stopped
  TRandom* Random = nullptr;  // the play's generator, from StartAnimation on
};

// A picture file, its transparency settings and the per-pixel drawing rules.
class TAnimImgObject : public TAnimObject {
 public:
  // Picture keys of the objects text ("Filename", "Transparent", "TransparentType",
  // "TransparentColor"; the picture key tables in ObjectKeys.hpp).
  std::string FileName;
  bool Transparent = false;
  uint8_t TransparentType = 0;   // 0: PNG alpha plane or GIF's own; 1: bottom-left pixel; 2: TransparentColor
  int32_t TransparentColor = 0;  // Windows colour value 00BBGGRR; negative: a system colour
  TColor32 KeyColor = 0;         // pixels of exactly this value are not drawn

  // Finds the picture file and decodes it, once: later calls and every Prepare use what was
  // decoded (a scene decodes its objects' pictures when it loads; its plays copy them).
  void DecodePictureFile();

 protected:
  TAnimImgObject() = default;
  TAnimImgObject(const TAnimImgObject&) = default;
  // FileName if it exists, else the shared images folder's file of the same name; empty if
  // neither exists.
  std::string ResolveFileName();
  // First step of both Prepares: the decoded picture at the object's opacity. Without one the
  // object shows nothing and false is returned.
  bool PicturePrepared();
  virtual void LoadPicture(const std::string& path) = 0;

 private:
  bool Decoded = false;  // DecodePictureFile has looked for the file
  bool HasFile = false;  // and found it
};

class TImgObject : public TAnimImgObject {
 public:
  TImgObject();
  ~TImgObject() override;
  std::unique_ptr<TAnimObject> Clone() const override;

  bool IsPng = false;
  bool HasAlpha = false;
  std::vector<uint8_t> AlphaPlane;

  void Prepare(uint32_t now, TRandom& random) override;
  std::string SaveToText() override;
  void LoadFromIni(const TIniStore& objects) override;
  std::string_view ObjType() const override;
  void Draw(TBitmap32& target, const TObjectView& v) override;

  void LoadPicture(const std::string& path) override;
};

struct TGifData;
class TGifPlayer;

class TGifObject : public TAnimImgObject {
 public:
  TGifObject();
  TGifObject(const TGifObject& other);  // the decoded GIF shared, no player
  ~TGifObject() override;
  std::unique_ptr<TAnimObject> Clone() const override;

  std::shared_ptr<const TGifData> Gif;  // as decoded; every play of the scene shares it
  std::unique_ptr<TGifPlayer> Painter;
  int32_t AnimSpeed = 0;      // picture key "AnimSpeed"
  bool Painting = false;
  bool RefreshFrame = false;  // picture key "RefreshFrame"

  void Prepare(uint32_t now, TRandom& random) override;
  void StopAnimation() override;
  std::string SaveToText() override;
  void LoadFromIni(const TIniStore& objects) override;
  std::string_view ObjType() const override;
  void SyncPicture() override;
  void Draw(TBitmap32& target, const TObjectView& v) override;
  void AdvanceTiming(uint32_t now) override;

  void LoadPicture(const std::string& path) override;
  void StopPainting();
  // Playback speed in percent from AnimSpeed, limited to 0..1000.
  int32_t SpeedPercent() const;
};

// Index of the first colour-table entry equal to the Windows colour value `color`, or -1.
int32_t FindColorIndex(const std::vector<TColor32>& table, int32_t color);
// Opaque ARGB colour of a Windows colour value (negative: system colour by its low byte).
TColor32 WindowsColorToColor32(int32_t color);

class TAnimObjects {
 public:
  TAnimObjects() = default;
  ~TAnimObjects();
  TAnimObjects(const TAnimObjects&) = delete;
  TAnimObjects& operator=(const TAnimObjects&) = delete;

  std::vector<std::unique_ptr<TAnimObject>> Items;

  void Add(std::unique_ptr<TAnimObject> obj);
  void Clear();
  // One object per section whose "ObjType" is GIF or IMG. Throws std::runtime_error, leaving the
  // list empty, for more than limits::kMaxObjects objects or a line over the INI line limit.
  void LoadFromText(const std::string& text);
  // Every picture object decodes its file (DecodePictureFile).
  void DecodePictures();
  // Replaces the list with a clone of each of `other`'s objects.
  void CopyFrom(const TAnimObjects& other);
};

}  // namespace lumi
