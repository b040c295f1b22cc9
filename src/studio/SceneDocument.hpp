#pragma once
// The studio's scene in memory: its description (the INI text of pack and the files beside it),
// the photo and the region map as bitmaps, every change an undoable edit. Opened from a picture
// (a new scene), a description folder's scene.ini or any file holding a scene (through describe);
// saved as a description folder. Failures throw EDocumentError naming the file and the reason,
// and leave the document as it was.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "scene/uCommonConst.hpp"
#include "studio/RegionPainting.hpp"
#include "studio/SceneDescription.hpp"
#include "studio/UndoHistory.hpp"

namespace lumi {

class EDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TBrushTool : uint8_t { Brush, Eraser };

// The wave settings a new region starts with: slow waves with a mirror, like the demo's lake.
TWaveParam NewRegionWaves();

class TSceneDocument {
 public:
  static constexpr size_t kHistoryDepth = 200;
  static constexpr int32_t kRegionCount = 6;

  TSceneDocument();

  // Chooses by the file's content: a picture, a scene.ini description, or a file holding a scene.
  void Open(const std::string& path);
  void OpenPicture(const std::string& path);
  void OpenDescription(const std::string& iniPath);
  void OpenScene(const std::string& path);
  // Writes folder/scene.ini, the region map and every file the description names.
  void SaveTo(const std::string& folder);
  // What SaveTo writes: the description with the region map as PNG and only the files it names.
  TSceneDescription SavedDescription() const;

  bool Modified() const { return History.Modified(); }
  // The title, else the name of the file it came from.
  std::string Name() const;
  const TSceneDescription& Description() const { return Desc; }
  const TBitmap32& Photo() const { return PhotoBitmap; }
  // Pixels in the region colour table (index 0 is no region).
  const TBitmap32& RegionMap() const { return Map; }
  int32_t RegionAt(TPicturePoint p) const;

  // Painting: a stroke is one edit from press to release.
  void BeginStroke(TBrushTool tool, int32_t region, int32_t radius, TPicturePoint at);
  void StrokeTo(TPicturePoint at);
  void EndStroke();
  void FillPolygon(const std::vector<TPicturePoint>& points, int32_t region);
  void FloodFill(TPicturePoint seed, int32_t region, int32_t tolerance);

  // Any value of the description, as pack reads it; each Set is one edit (none when unchanged).
  // The scene's Title and Description may hold line breaks (they then go to a text file beside
  // scene.ini); any other value holding one is refused.
  std::string Value(const std::string& section, const std::string& key) const;
  void SetValue(const std::string& section, const std::string& key, const std::string& value);
  TWaveParam Waves(int32_t region) const;  // region 1..6
  void SetWaves(int32_t region, const TWaveParam& waves);
  TWeatherParam Weather() const;
  void SetWeather(const TWeatherParam& weather);
  // A sound slot 0..7 plays the file at `path`; the slots before it are kept in place.
  void SetSoundFile(int32_t slot, const std::string& path);
  void SetMusicFile(const std::string& path);
  // The slot (0..7) or the music plays nothing any more; a slot keeps its other settings.
  void ClearSoundFile(int32_t slot);
  void ClearMusicFile();
  // The scene's preview picture (JPEG or PNG); without one the packed scene shows a small copy of
  // the photo.
  void SetPreviewFile(const std::string& path);
  void ClearPreviewFile();

  // Objects, in the order the scene draws them.
  int32_t ObjectCount() const;
  void AddObject(const std::string& picturePath);  // a GIF, PNG or JPEG picture
  std::string ObjectValue(int32_t index, const std::string& key) const;
  void SetObjectValue(int32_t index, const std::string& key, const std::string& value);
  // Several keys of one object as one edit (a handle dragged on the canvas).
  void SetObjectValues(int32_t index, const std::vector<std::pair<std::string, std::string>>& values);
  void MoveObject(int32_t from, int32_t to);
  void DuplicateObject(int32_t index);
  void RemoveObject(int32_t index);

  bool CanUndo() const { return History.CanUndo(); }
  bool CanRedo() const { return History.CanRedo(); }
  void Undo() { History.Undo(*this); }
  void Redo() { History.Redo(*this); }
  size_t UndoSteps() const { return History.UndoSteps(); }

  // For the edits: the state they swap.
  void ReplaceDescription(const TSceneDescription& d) { Desc = d; }
  void WriteMapRect(const TRect& r, const std::vector<TColor32>& pixels);
  std::vector<TColor32> ReadMapRect(const TRect& r) const;

 private:
  // Installs a description whose pictures decode; throws and changes nothing otherwise.
  void Adopt(TSceneDescription d, const std::string& source);
  // One edit of the description: `change` works on a copy, which replaces it when different.
  template <class F>
  void EditDescription(F&& change);
  void PaintEdit(const TRect& changed, std::vector<TColor32> before);

  TSceneDescription Desc;
  TBitmap32 PhotoBitmap, Map;
  std::string Source;
  TUndoHistory History{kHistoryDepth};

  struct TStroke {
    bool Active = false;
    TColor32 Colour = 0;
    int32_t Radius = 0;
    TPicturePoint Last;
    TRect Changed;
    TBitmap32 Before;  // the map when the stroke began
  } Stroke;
};

}  // namespace lumi
