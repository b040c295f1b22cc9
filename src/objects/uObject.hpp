#pragma once
// Scene objects: pictures that float over the background, move by a motion pattern, show on a
// schedule with fades, and face the way they travel. TAnimObject holds placement, motion and
// schedule; TImgObject and TGifObject load and draw the picture; TAnimObjects is the scene's
// list; TObjectThread is the worker that ticks an object every 5 ms.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/IniStore.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

// What the engine needs to draw one object, copied under the object's lock so that a frame
// never mixes two ticks.
struct TObjectView {
  bool Displayed = false;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Flipped = false;
  uint8_t Alpha = 255;
};

// Sides through which an object may leave the scene ("OffScreenOpt" letters T, B, L, R).
enum TOffScreenSide : uint8_t { osTop = 1, osBottom = 2, osLeft = 4, osRight = 8 };
using TOffScreenSides = uint8_t;
std::string OffScreenSidesToText(TOffScreenSides sides);
TOffScreenSides OffScreenSidesFromText(const std::string& text);

// "Obj" + index: the object's section in the object text.
std::string ObjectSectionName(int32_t index);

constexpr uint32_t kFinishedShowStart = 0xFFFFFFFFu;

class TAnimObject;

// The worker of one object: Tick, then 5 ms of sleep on the program clock, for as long as it
// runs. Pausing takes effect between ticks only; Pause returns once no Tick is in progress.
class TObjectThread {
 public:
  explicit TObjectThread(TAnimObject* obj);
  ~TObjectThread();  // terminates and joins
  TObjectThread(const TObjectThread&) = delete;
  TObjectThread& operator=(const TObjectThread&) = delete;

  TAnimObject* AnimObject;

  void Resume();     // starts the thread on first use
  void Pause();      // returns when the worker is between ticks and will start no new one
  void Terminate();  // asks the loop to end and waits for it
  bool Started() const { return Worker.joinable(); }

 private:
  void Execute();

  std::thread Worker;
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Paused = true;
  bool Terminated = false;
  bool InTick = false;
};

class TAnimObject {
 public:
  TAnimObject();
  virtual ~TAnimObject();
  TAnimObject(const TAnimObject&) = delete;
  TAnimObject& operator=(const TAnimObject&) = delete;

  double X = 0, Y = 0;
  int32_t StepCount = 0;
  double BounceX = 0;
  int32_t DirX = 0;
  double BounceY = 0;
  int32_t DirY = 0;
  int32_t WanderRangeX = 500, WanderRangeY = 1000;
  int32_t Width = 0, Height = 0;
  int32_t SceneWidth = 0, SceneHeight = 0;
  double ScaleX = 0, ScaleY = 0;
  std::unique_ptr<TObjectThread> Thread;
  bool Scaled = false;
  int32_t Speed = 100;
  TRect MoveAreaRect;
  TRect Area;
  TRect FrameRect;
  uint8_t Motion = 0;
  int32_t PicWidth = 0, PicHeight = 0;
  TBitmap32 MirrorPicture;
  TBitmap32 Picture;
  int32_t PosTop = 0, PosLeft = 0;
  uint8_t ObjFacing = 0;
  int32_t DisplaySec = 0;
  uint8_t DisplayDurationType = 0;
  int32_t DisplayDurationSec = 0, DisplayDurationCycle = 0, MotionSpeed = 0;
  uint8_t MotionAreaType = 0;
  int32_t Opacity = 0;
  uint8_t InitialPos = 0, InitialDir = 0;
  bool DirFlip = false;
  int32_t Index = 0;
  uint8_t PosTopType = 0, PosLeftType = 0;
  bool Flipped = false;
  bool Displayed = false;
  bool Running = false;
  double WanderX = 0, WanderY = 0;
  int32_t WanderDirX = 0;
  int32_t WanderDirY = 0;
  int32_t WanderSteps = 0, WanderLimit = 0;
  bool Redisplay = false, ResetPos = false;
  uint32_t ShowStart = 0;
  bool RestrictArea = false;
  int32_t WrapDirX = 0, WrapDirY = 0;
  int32_t HeightSize = 0, WidthSize = 0;
  int32_t RedisplayTimes = 0, RedisplayDelay = 0;
  TOffScreenSides OffScreenSides = 0;
  bool OffScreen = false;
  int32_t ShowDelay = 0;
  uint8_t AppearEffect = 0;
  int32_t AppearEffectDur = 0;
  uint8_t DisappearEffect = 0;
  int32_t DisappearEffectDur = 0;
  TIniStore Ini;

  // Deterministic play: StartAnimation starts no worker and no GIF timing thread; a driver
  // calls Tick and AdvanceTiming instead (TObjectDriver). Set before StartAnimation.
  bool ManualTicking = false;

  virtual void Prepare();
  virtual void StopAnimation();
  virtual std::string SaveToText();
  // The common keys of the object's section of `text`.
  void LoadSettings(const std::string& text);
  // Every key of the object's section of `text`: picture keys first, then the common keys.
  void LoadFromText(const std::string& text);
  // The same from a parsed objects text, which the object list parses once for all objects. The
  // object keeps a copy of its own section only.
  virtual void LoadFromIni(const TIniStore& objects);

  void StartAnimation();
  void Tick();
  void ResetMotion();
  void StepMotion();
  void SetX(double v) { X = v; }
  void SetY(double v) { Y = v; }
  int32_t ScreenLeft() const;
  int32_t ScreenTop() const;

  // Engine side. View is the snapshot of the last Tick (or Prepare); SyncPicture brings the
  // picture up to date on the rendering thread (GIF frames that are due); Draw stretches the
  // picture onto `target` at the snapshot's rectangle.
  TObjectView View() const;
  virtual void SyncPicture() {}
  // The base object has no picture of its own and draws nothing.
  virtual void Draw(TBitmap32& /*target*/, const TObjectView& /*v*/) {}
  // Moves a GIF's frame timing to the clock's `now` (deterministic play); nothing for stills.
  virtual void AdvanceTiming(uint32_t /*now*/) {}

  // Round(Opacity * 2550 / 100): the master alpha of a fully shown object.
  uint8_t OpacityAlpha() const;

 protected:
  // The snapshot as of now; callers hold Lock or own the object exclusively.
  TObjectView MakeView() const;
  void Publish();
  // Reads the common keys from Ini.
  void ReadSettings();
  // Writes values[i] under keys[i] into the object's own section of Ini.
  void WriteKeys(std::span<const char* const> keys, std::span<const std::string> values);

  mutable std::mutex Lock;
  TObjectView Published;
  std::vector<int32_t> DrawColumns;  // rendering thread: source column of each drawn column
  std::vector<TColor32> DrawPixels;  // rendering thread: one drawn row's source pixels
  std::vector<uint8_t> DrawAlphas;   // and their alphas

 private:
  int32_t StartCoordinate(uint8_t type, int32_t pos, int32_t lo, int32_t hi) const;
  void ApplyFadePercent(int64_t num, int64_t den);
};

// A picture file, its transparency settings and the per-pixel drawing rules.
class TAnimImgObject : public TAnimObject {
 public:
  std::string FileName;
  TColor32 KeyColor = 0;
  bool Transparent = false;
  uint8_t TransparentType = 0;
  int32_t TransparentColor = 0;

 protected:
  // FileName if it exists, else the shared images folder's file of the same name; empty if
  // neither exists.
  std::string ResolveFileName();
  // First steps of both Prepares: finds the file and loads it with the object's opacity.
  // Without a file the object is left with no picture and false is returned.
  bool LoadPictureForPrepare();
  virtual void LoadPicture(const std::string& path) = 0;
  // Reads "Filename", "Transparent", "TransparentType" (default given), "TransparentColor".
  void ReadPictureKeys(const std::string& section, uint8_t defaultTransparentType);
  // The values of "Transparent", "TransparentType", "TransparentColor" as the text holds them.
  std::array<std::string, 3> TransparencyValues() const;
};

class TImgObject : public TAnimImgObject {
 public:
  TImgObject();
  ~TImgObject() override;

  bool IsPng = false;
  bool HasAlpha = false;
  std::vector<uint8_t> AlphaPlane;

  void Prepare() override;
  std::string SaveToText() override;
  void LoadFromIni(const TIniStore& objects) override;
  void Draw(TBitmap32& target, const TObjectView& v) override;

  void LoadPicture(const std::string& path) override;
};

struct TGifData;
class TGifPlayer;

class TGifObject : public TAnimImgObject {
 public:
  TGifObject();
  ~TGifObject() override;

  std::unique_ptr<TGifData> Gif;
  std::unique_ptr<TGifPlayer> Painter;
  int32_t AnimSpeed = 0;
  bool Painting = false;
  bool RefreshFrame = false;

  void Prepare() override;
  void StopAnimation() override;
  std::string SaveToText() override;
  void LoadFromIni(const TIniStore& objects) override;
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
  // Applies to the current objects and to every object added later.
  void SetManualTicking(bool manual);
  bool ManualTicking() const { return Manual; }

 private:
  bool Manual = false;
};

}  // namespace lumi
