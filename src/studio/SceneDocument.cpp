/*
 * Holds one open scene for editing: its description, the decoded background photo and the region
 * map as pixels. The ways to open a scene all build a description and end in Adopt, which checks
 * it before replacing the state and clearing the history. Edits of texts, settings and files go
 * through EditDescription, which records the whole description before and after. Painting changes
 * the map at once, and PaintEdit records just the touched rectangle. The map stays apart from the
 * description until SavedDescription encodes it under the name in RegionMap.
 */
#include "studio/SceneDocument.hpp"

#include <algorithm>
#include <cstring>

#include "platform/FileNames.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/ResourceLimits.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "scene/uFileIO.hpp"
#include "studio/SceneDescriber.hpp"

namespace lumi {

namespace {

// Swaps the whole description: its text is small and its files are shared, not copied.
class TDescriptionEdit : public TDocumentEdit {
 public:
  TDescriptionEdit(TSceneDescription before, TSceneDescription after) : Before(std::move(before)), After(std::move(after)) {}
  void Undo(TSceneDocument& doc) override { doc.ReplaceDescription(Before); }
  void Redo(TSceneDocument& doc) override { doc.ReplaceDescription(After); }

 private:
  TSceneDescription Before, After;
};

// The changed rectangle of the region map, before and after.
class TMapEdit : public TDocumentEdit {
 public:
  // Both lists hold the rectangle row by row, as ReadMapRect gives it and WriteMapRect takes it,
  // so each must have Width times Height values.
  TMapEdit(TRect rect, std::vector<TColor32> before, std::vector<TColor32> after)
      : Rect(rect), Before(std::move(before)), After(std::move(after)) {}
  void Undo(TSceneDocument& doc) override { doc.WriteMapRect(Rect, Before); }
  void Redo(TSceneDocument& doc) override { doc.WriteMapRect(Rect, After); }

 private:
  TRect Rect;
  std::vector<TColor32> Before, After;
};

// Callers read the input before they start an edit, so an unreadable file throws while the
// description is still untouched.
std::vector<uint8_t> ReadInput(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!limits::ReadResourceFile(path, bytes, &error)) throw EDocumentError("cannot read " + path + ": " + error);
  return bytes;
}

// The text in what leads the message. A format that is not recognised gets plain words; a known
// format that fails gives the decoder's own reason.
TBitmap32 DecodeStill(const std::vector<uint8_t>& bytes, const std::string& what) {
  TPictureResult r = DecodePicture(bytes);
  if (!r) throw EDocumentError(what + ": " + (r.Format == TImageFormat::Unknown ? "not a picture" : r.Error()));
  return std::move(r.Image().Pixels);
}

TColor32 RegionColour(int32_t region) {
  // 0 is allowed here, as the colour of no region, which the eraser paints.
  if (region < 0 || region > TSceneDocument::kRegionCount)
    throw EDocumentError("no region " + std::to_string(region) + ": regions are 1 to 6, 0 is none");
  return ColourOfRegionIndex(region);
}

std::string WaveSection(int32_t region) {
  // 0 is refused here, unlike in RegionColour: pixels outside the regions have no wave section.
  if (region < 1 || region > TSceneDocument::kRegionCount)
    throw EDocumentError("no region " + std::to_string(region) + ": regions are 1 to 6");
  return "Wave" + std::to_string(region);
}

// "Obj12" passes; "Obj" is too short and "Object" has no number after its first three letters.
bool IsObjectSection(const std::string& name) {
  return name.size() > 3 && SameTextAscii(name.substr(0, 3), "Obj") && ParseIniInteger(name.substr(3), false);
}

// The object sections in order, and the description rebuilt with a new list of them.
std::vector<TIniStore::Section> ObjectSections(const TIniStore& ini) {
  std::vector<TIniStore::Section> out;
  // Looks the sections up by number, not by their place in the text, and stops at the first number
  // that is missing: Obj0, Obj1 and Obj3 give two objects.
  for (int32_t i = 0;; ++i) {
    auto it = std::find_if(ini.Sections.begin(), ini.Sections.end(),
                           [&](const auto& s) { return SameTextAscii(s.Name, "Obj" + std::to_string(i)); });
    if (it == ini.Sections.end()) return out;
    out.push_back(*it);
  }
}

// Objects go behind the other sections and take their number from their place in the list. After
// the middle one of three is removed, the old Obj2 is written as Obj1, which keeps the numbers
// free of the gaps that end ObjectSections.
TIniStore WithObjects(const TIniStore& ini, const std::vector<TIniStore::Section>& objects) {
  TIniStore out;
  for (const auto& s : ini.Sections)
    if (!IsObjectSection(s.Name))
      for (const auto& e : s.Entries) out.WriteString(s.Name, e.Key, e.Value);
  for (size_t i = 0; i < objects.size(); ++i)
    for (const auto& e : objects[i].Entries) out.WriteString("Obj" + std::to_string(i), e.Key, e.Value);
  return out;
}

}  // namespace

// The settings OpenPicture gives region 1 of a new scene. Fields not set here, Sway and Jitter
// among them, keep their default.
TWaveParam NewRegionWaves() {
  TWaveParam w = TWaveParam::Defaults();
  w.Amplitude = 4;
  w.Frequency = 40;
  w.WaveSpeed = 8;
  w.WaveType = 1;
  w.Ripple = 1;
  w.Perspective = 1;
  w.Cycle = 360;
  w.Reflection = 1;
  return w;
}

TSceneDocument::TSceneDocument() {
  // Adopt refuses a scene without a background, so an empty document has a single opaque black
  // pixel for one.
  TBitmap32 empty(1, 1, 0xFF000000);
  TSceneDescription d;
  d.Ini.WriteString("Scene", "Background", d.AddFile("background.png", "background.png", EncodePng(empty)));
  Adopt(std::move(d), "");
}

void TSceneDocument::Open(const std::string& path) {
  auto bytes = ReadInput(path);
  const TImageFormat f = SniffImageFormat(bytes.data(), bytes.size());
  // Content goes before the extension: a JPEG, PNG or BMP opens as a picture whatever its name. A
  // file that is neither such a picture nor named .ini is tried as a packed scene.
  if (f == TImageFormat::Jpeg || f == TImageFormat::Png || f == TImageFormat::Bmp)
    OpenPicture(path);
  else if (SameTextAscii(ExtractFileExt(path), ".ini"))
    OpenDescription(path);
  else
    OpenScene(path);
}

void TSceneDocument::OpenPicture(const std::string& path) {
  auto bytes = ReadInput(path);
  TPictureResult r = DecodePicture(bytes);
  // A GIF is turned down even when it decodes, and gets the same message as a file that is no
  // picture.
  if (!r || r.Format == TImageFormat::Gif)
    throw EDocumentError(path + ": " + (r.Format == TImageFormat::Unknown || r.Format == TImageFormat::Gif
                                            ? "not a JPEG, PNG or BMP picture"
                                            : r.Error()));
  std::string name = ExtractFileName(path);
  // pack takes JPEG or PNG: a BMP photo is kept as PNG, without loss.
  if (r.Format == TImageFormat::Bmp) {
    bytes = EncodePng(r.Image().Pixels);
    // The name follows the new format: beach.bmp becomes beach.png, while the title below is taken
    // from the path as "beach".
    name = name.substr(0, name.size() - ExtractFileExt(name).size()) + ".png";
  }
  TSceneDescription d;
  const std::string title = ExtractFileName(path).substr(0, ExtractFileName(path).size() - ExtractFileExt(path).size());
  d.Ini.WriteString("Scene", "Title", title);
  d.Ini.WriteString("Scene", "Background", d.AddFile(name, "background.jpg", std::move(bytes)));
  // Region 1 is ready to paint with; the others have no section until SetWaves writes one, and
  // Waves reads defaults for them.
  const TWaveParam w = NewRegionWaves();
  WriteWaveSection(d.Ini, "Wave1", w);
  Adopt(std::move(d), path);
}

void TSceneDocument::OpenDescription(const std::string& iniPath) {
  try {
    Adopt(ReadDescriptionFolder(iniPath), iniPath);
  } catch (const EDocumentError&) {
    throw;
  } catch (const std::exception& e) {
    throw EDocumentError(e.what());
  }
}

void TSceneDocument::OpenScene(const std::string& path) {
  try {
    Adopt(DescribeScene(path), path);
  } catch (const EDocumentError&) {
    throw;
  } catch (const std::exception& e) {
    throw EDocumentError(e.what());
  }
}

// The checks and decoding work on locals, and the members are set after the last of them. A scene
// that is refused therefore leaves the open one with its map and history as they were.
void TSceneDocument::Adopt(TSceneDescription d, const std::string& source) {
  const std::string where = source.empty() ? std::string("the new scene") : source;
  const std::string bgName = d.Ini.ReadString("Scene", "Background", "");
  const auto* bg = d.FileBytes(bgName);
  if (!bg) throw EDocumentError(where + ": the scene has no background picture");
  TBitmap32 photo = DecodeStill(*bg, where + ": the background picture " + bgName);
  // Starts with no region anywhere, which is what a scene without a map file keeps.
  TBitmap32 map(photo.Width(), photo.Height(), ColourOfRegionIndex(0));
  const std::string mapName = d.Ini.ReadString("Scene", "RegionMap", "");
  if (const auto* mapBytes = mapName.empty() ? nullptr : d.FileBytes(mapName)) {
    TBitmap32 painted = DecodeStill(*mapBytes, where + ": the region map " + mapName);
    if (painted.Width() != photo.Width() || painted.Height() != photo.Height())
      throw EDocumentError(where + ": the region map " + mapName + " is " + std::to_string(painted.Width()) + " x " +
                           std::to_string(painted.Height()) + ", the background " + std::to_string(photo.Width()) +
                           " x " + std::to_string(photo.Height()));
    // Alpha is masked off before the lookup and the result is the table's own colour, so
    // comparisons of map pixels during edits do not trip over differing alpha.
    for (int32_t y = 0; y < map.Height(); ++y)
      for (int32_t x = 0; x < map.Width(); ++x)
        map.Pixel(x, y) = ColourOfRegionIndex(RegionIndexOfColour(painted.Pixel(x, y) & 0x00FFFFFF));
  } else {
    // Only the name is set aside here; the picture itself is made from Map when the scene is
    // saved.
    d.Ini.WriteString("Scene", "RegionMap", d.FreeFileName(kDescribedRegionMapName, kDescribedRegionMapName));
  }
  Desc = std::move(d);
  PhotoBitmap = std::move(photo);
  Map = std::move(map);
  Source = source;
  Stroke = {};
  // Map edits hold rectangles measured on the former map, and applying one to a map of another
  // size would write outside its rows.
  History.Clear();
}

TSceneDescription TSceneDocument::SavedDescription() const {
  TSceneDescription out;
  out.Ini = Desc.Ini;
  // Works on a copy, so the alpha set for the PNG does not reach the live map.
  TBitmap32 map = Map;
  map.ForEachPixel([](TColor32& px) { px |= 0xFF000000u; });
  const std::string mapName = Desc.Ini.ReadString("Scene", "RegionMap", kDescribedRegionMapName);
  out.Files[mapName] = std::make_shared<const std::vector<uint8_t>>(EncodePng(map));
  // Only the files the description names: a removed object's picture stays behind.
  ForEachFileKey(Desc.Ini, [&](const std::string& section, const std::string& key) {
    const std::string name = Desc.Ini.ReadString(section, key, "");
    auto it = Desc.Files.find(name);
    // The new map is already in place under its name, so the older picture the description holds
    // for RegionMap is not copied over it. A file that two objects share is added once.
    if (it != Desc.Files.end() && !out.Files.count(name)) out.Files[name] = it->second;
  });
  return out;
}

void TSceneDocument::SaveTo(const std::string& folder) {
  try {
    WriteDescriptionFolder(SavedDescription(), folder);
  } catch (const std::exception& e) {
    throw EDocumentError(e.what());
  }
  // Reached after the folder is written; a failed save throws first and the document still counts
  // as changed.
  History.MarkSaved();
}

std::string TSceneDocument::Name() const {
  // Goes through Value, so a title kept in a text file is found too. Without a title the source's
  // file name is used, and a document that was never opened from a file is "Untitled".
  std::string title = Value("Scene", "Title");
  if (!title.empty()) return title;
  std::string file = ExtractFileName(Source);
  return file.empty() ? "Untitled" : file;
}

int32_t TSceneDocument::RegionAt(TPicturePoint p) const {
  // Points outside the picture count as no region, so callers may pass any position.
  return Map.Contains(p.X, p.Y) ? RegionIndexOfColour(Map.Pixel(p.X, p.Y)) : 0;
}

// The rectangle must lie inside the map, because rows are addressed without a check; those from
// the painting functions are already clipped.
std::vector<TColor32> TSceneDocument::ReadMapRect(const TRect& r) const {
  std::vector<TColor32> out;
  out.reserve(size_t(r.Width()) * size_t(std::max(r.Height(), 0)));
  for (int32_t y = r.Top; y < r.Bottom; ++y) out.insert(out.end(), Map.Row(y) + r.Left, Map.Row(y) + r.Right);
  return out;
}

// Undo and redo pass the pixels recorded with the rectangle, so the iterator moves on by one row's
// width and ends with the last row.
void TSceneDocument::WriteMapRect(const TRect& r, const std::vector<TColor32>& pixels) {
  auto it = pixels.begin();
  for (int32_t y = r.Top; y < r.Bottom; ++y, it += r.Width()) std::copy(it, it + r.Width(), Map.Row(y) + r.Left);
}

// Called once the map is painted; before holds the same rectangle from the earlier map. A stroke
// outside the picture, or one that repaints a region in its own colour, leaves no undo step.
void TSceneDocument::PaintEdit(const TRect& changed, std::vector<TColor32> before) {
  if (changed.Width() <= 0 || changed.Height() <= 0) return;
  std::vector<TColor32> after = ReadMapRect(changed);
  if (after == before) return;
  History.Push(std::make_unique<TMapEdit>(changed, std::move(before), std::move(after)));
}

void TSceneDocument::BeginStroke(TBrushTool tool, int32_t region, int32_t radius, TPicturePoint at) {
  // A stroke still open is closed first and becomes an undo step of its own.
  if (Stroke.Active) EndStroke();
  // An unknown region throws here, before the map is copied or painted.
  Stroke.Colour = RegionColour(tool == TBrushTool::Eraser ? 0 : region);
  Stroke.Radius = radius;
  // The whole map is kept because the area a stroke will touch is known only at its end; EndStroke
  // cuts the needed rectangle out of it.
  Stroke.Before = Map;
  Stroke.Active = true;
  Stroke.Last = at;
  // The first disc is painted at once, so a click without movement leaves a mark.
  Stroke.Changed = PaintDisc(Map, at, radius, Stroke.Colour);
}

void TSceneDocument::StrokeTo(TPicturePoint at) {
  if (!Stroke.Active) return;
  // The rectangle grows with the stroke, which makes all its segments one undo step however many
  // moves there were.
  Stroke.Changed = UnionRect(Stroke.Changed, PaintSegment(Map, Stroke.Last, at, Stroke.Radius, Stroke.Colour));
  Stroke.Last = at;
}

void TSceneDocument::EndStroke() {
  if (!Stroke.Active) return;
  const TRect r = Stroke.Changed;
  std::vector<TColor32> before;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    before.insert(before.end(), Stroke.Before.Row(y) + r.Left, Stroke.Before.Row(y) + r.Right);
  // Drops the full copy of the map and ends the stroke; the rectangle and old pixels were taken
  // out of it above.
  Stroke = {};
  PaintEdit(r, std::move(before));
}

void TSceneDocument::FillPolygon(const std::vector<TPicturePoint>& points, int32_t region) {
  const TColor32 colour = RegionColour(region);
  TBitmap32 before = Map;
  // The qualified name is needed: inside the class, FillPolygon alone finds this method and not
  // the painting function.
  const TRect r = lumi::FillPolygon(Map, points, colour);
  std::vector<TColor32> old;
  for (int32_t y = r.Top; y < r.Bottom; ++y) old.insert(old.end(), before.Row(y) + r.Left, before.Row(y) + r.Right);
  PaintEdit(r, std::move(old));
}

void TSceneDocument::FloodFill(TPicturePoint seed, int32_t region, int32_t tolerance) {
  const TColor32 colour = RegionColour(region);
  TBitmap32 before = Map;
  // The clamp turns 300 into 255, where any colour counts as similar, and -5 into 0, where just
  // the seed's exact colour does. The photo decides the area; regions already painted do not stop
  // the fill.
  const TRect r = FloodFillSimilar(Map, PhotoBitmap, seed, std::clamp(tolerance, 0, 255), colour);
  std::vector<TColor32> old;
  for (int32_t y = r.Top; y < r.Bottom; ++y) old.insert(old.end(), before.Row(y) + r.Left, before.Row(y) + r.Right);
  PaintEdit(r, std::move(old));
}

template <class F>
void TSceneDocument::EditDescription(F&& change) {
  // The change runs on a copy, so one that throws leaves both the description and the history
  // alone.
  TSceneDescription after = Desc;
  change(after);
  // Files are compared by shared pointer, not by content: adding a file counts as a change even if
  // its bytes equal those of another. An edit that alters nothing gives no undo step.
  if (after.Ini.Text() == Desc.Ini.Text() && after.Files == Desc.Files) return;
  History.Push(std::make_unique<TDescriptionEdit>(Desc, after));
  Desc = std::move(after);
}

namespace {
// The scene's texts may also stand in a file ("TitleFile"), which then wins: the way to keep line
// breaks and outer blanks that an INI line drops.
std::string TextFileKey(const std::string& section, const std::string& key) {
  if (SameTextAscii(section, "Scene") && (SameTextAscii(key, "Title") || SameTextAscii(key, "Description")))
    return key + "File";
  return {};
}
}  // namespace

std::string TSceneDocument::Value(const std::string& section, const std::string& key) const {
  const std::string fileKey = TextFileKey(section, key);
  // A file key that is empty or names no held file falls through to the INI value.
  if (!fileKey.empty())
    if (const auto* bytes = Desc.FileBytes(Desc.Ini.ReadString(section, fileKey, "")))
      return std::string(bytes->begin(), bytes->end());
  return Desc.Ini.ReadString(section, key, "");
}

void TSceneDocument::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  const std::string fileKey = TextFileKey(section, key);
  EditDescription([&](TSceneDescription& d) {
    if (!fileKey.empty()) {
      // Emptied first, because Value prefers the file: a short new title written to the INI line
      // would otherwise stay hidden behind the old text.
      if (d.Ini.Find(section, fileKey)) d.Ini.WriteString(section, fileKey, "");
      // The former text file is still held at this point, so a new one may be named title-2.txt;
      // saving leaves out the one no key names.
      WriteDescriptionText(d, section, key, fileKey, value, UpperAscii(key) == "TITLE" ? "title.txt" : "description.txt");
      return;
    }
    // Throwing from inside the change is allowed: only the copy is lost.
    if (value.find_first_of("\r\n") != std::string::npos)
      throw EDocumentError("[" + section + "] " + key + " cannot hold a line break");
    d.Ini.WriteString(section, key, value);
  });
}

TWaveParam TSceneDocument::Waves(int32_t region) const {
  const std::string s = WaveSection(region);
  const TIniStore& i = Desc.Ini;
  // Keys the section lacks keep the default, so a region without any section still gives usable
  // settings.
  TWaveParam w = TWaveParam::Defaults();
  w.Amplitude = i.ReadInteger(s, "Amplitude", w.Amplitude);
  w.Frequency = i.ReadInteger(s, "Frequency", w.Frequency);
  w.WaveSpeed = i.ReadInteger(s, "WaveSpeed", w.WaveSpeed);
  w.WaveType = i.ReadInteger(s, "WaveType", w.WaveType);
  w.Sway = uint8_t(i.ReadBool(s, "Sway", w.Sway));
  w.Ripple = uint8_t(i.ReadBool(s, "Ripple", w.Ripple));
  w.Perspective = uint8_t(i.ReadBool(s, "Perspective", w.Perspective));
  w.Cycle = i.ReadInteger(s, "Cycle", w.Cycle);
  w.Jitter = i.ReadInteger(s, "Jitter", w.Jitter);
  w.Reflection = uint8_t(i.ReadBool(s, "Reflection", w.Reflection));
  return w;
}

void TSceneDocument::SetWaves(int32_t region, const TWaveParam& w) {
  const std::string s = WaveSection(region);
  // All of the region's keys change in one undo step; an unknown region has already thrown above.
  EditDescription([&](TSceneDescription& d) {
    WriteWaveSection(d.Ini, s, w);
  });
}

TWeatherParam TSceneDocument::Weather() const {
  const TIniStore& i = Desc.Ini;
  // The values are given by position, so their order has to match that of TWeatherParam.
  return {i.ReadInteger("Weather", "Kind", 0),  i.ReadInteger("Weather", "Amount", 0),
          i.ReadInteger("Weather", "FallSpeed", 0), i.ReadInteger("Weather", "Angle", 0),
          i.ReadInteger("Weather", "DropLength", 0), i.ReadInteger("Weather", "Opacity", 0)};
}

void TSceneDocument::SetWeather(const TWeatherParam& w) {
  EditDescription([&](TSceneDescription& d) {
    d.Ini.WriteInteger("Weather", "Kind", w.Kind);
    d.Ini.WriteInteger("Weather", "Amount", w.Amount);
    d.Ini.WriteInteger("Weather", "FallSpeed", w.FallSpeed);
    d.Ini.WriteInteger("Weather", "Angle", w.Angle);
    d.Ini.WriteInteger("Weather", "DropLength", w.DropLength);
    d.Ini.WriteInteger("Weather", "Opacity", w.Opacity);
  });
}

void TSceneDocument::SetSoundFile(int32_t slot, const std::string& path) {
  if (slot < 0 || slot > 7) throw EDocumentError("no sound slot " + std::to_string(slot) + ": slots are 0 to 7");
  auto bytes = ReadInput(path);
  EditDescription([&](TSceneDescription& d) {
    // pack fills the slots in the order of the sections: the ones before stay, free if new.
    for (int32_t i = 0; i < slot; ++i)
      if (!d.Ini.SectionExists("Sound" + std::to_string(i))) d.Ini.WriteInteger("Sound" + std::to_string(i), "PlayMode", 0);
    const std::string s = "Sound" + std::to_string(slot);
    // The bytes are moved out of the capture, which works because EditDescription calls the change
    // once.
    const std::string name = d.AddFile(ExtractFileName(path), "sound" + std::to_string(slot) + ExtractFileExt(path), std::move(bytes));
    d.Ini.WriteString(s, "Filename", name);
    // Keeps the name the user's file had when AddFile had to alter it: a second, different
    // bell.wav gets Filename bell-2.wav and StoredName bell.wav.
    d.Ini.WriteString(s, "StoredName", ExtractFileName(path));
  });
}

void TSceneDocument::SetMusicFile(const std::string& path) {
  auto bytes = ReadInput(path);
  EditDescription([&](TSceneDescription& d) {
    d.Ini.WriteString("Scene", "Music", d.AddFile(ExtractFileName(path), "music" + ExtractFileExt(path), std::move(bytes)));
    // As with sounds, the original name is kept beside the one the file is held under. Whether
    // music is on is a separate key and stays as it was.
    d.Ini.WriteString("Scene", "MusicName", ExtractFileName(path));
  });
}

namespace {

// The store without those keys of the section, made again from its text so that its indexes
// stay right.
void EraseKeys(TIniStore& ini, const std::string& section, std::initializer_list<const char*> keys) {
  std::string text;
  for (const auto& sec : ini.Sections) {
    text += "[" + sec.Name + "]\r\n";
    for (const auto& e : sec.Entries) {
      const bool erased = SameTextAscii(sec.Name, section) &&
                          std::any_of(keys.begin(), keys.end(), [&](const char* k) { return SameTextAscii(e.Key, k); });
      if (!erased) text += e.Key + "=" + e.Value + "\r\n";
    }
  }
  ini.LoadFromText(text);
}

}  // namespace

void TSceneDocument::ClearSoundFile(int32_t slot) {
  if (slot < 0 || slot > 7) throw EDocumentError("no sound slot " + std::to_string(slot) + ": slots are 0 to 7");
  const std::string s = "Sound" + std::to_string(slot);
  EditDescription([&](TSceneDescription& d) {
    // Asked before the keys go, since erasing them can take the section away. A slot that had no
    // section does not gain one.
    const bool existed = d.Ini.SectionExists(s);
    EraseKeys(d.Ini, s, {"Filename", "StoredName"});
    // A section without keys does not last: an emptied slot keeps its place with its play mode.
    if (existed && !d.Ini.Find(s, "PlayMode")) d.Ini.WriteInteger(s, "PlayMode", 0);
  });
}

void TSceneDocument::ClearMusicFile() {
  // The music's bytes stay in the description; with no key naming them they are left out on
  // saving, and undo brings the keys back.
  EditDescription([&](TSceneDescription& d) { EraseKeys(d.Ini, "Scene", {"Music", "MusicName"}); });
}

void TSceneDocument::SetPreviewFile(const std::string& path) {
  auto bytes = ReadInput(path);
  const TImageFormat f = SniffImageFormat(bytes.data(), bytes.size());
  if (f != TImageFormat::Jpeg && f != TImageFormat::Png) throw EDocumentError(path + ": not a JPEG or PNG picture");
  // The decoded picture is thrown away: the call is there to refuse a damaged file before it
  // becomes part of the scene.
  DecodeStill(bytes, path);
  EditDescription([&](TSceneDescription& d) {
    d.Ini.WriteString("Scene", "Preview", d.AddFile(ExtractFileName(path), "preview" + ExtractFileExt(path), std::move(bytes)));
  });
}

void TSceneDocument::ClearPreviewFile() {
  EditDescription([&](TSceneDescription& d) { EraseKeys(d.Ini, "Scene", {"Preview"}); });
}

int32_t TSceneDocument::ObjectCount() const { return int32_t(ObjectSections(Desc.Ini).size()); }

void TSceneDocument::AddObject(const std::string& picturePath) {
  auto bytes = ReadInput(picturePath);
  const TImageFormat f = SniffImageFormat(bytes.data(), bytes.size());
  // A GIF has its own decoder, since DecodeStill is for still pictures; here too the result serves
  // as a check.
  if (f == TImageFormat::Gif) {
    TGifData gif;
    std::string error;
    if (!DecodeGif(bytes.data(), bytes.size(), gif, &error)) throw EDocumentError(picturePath + ": " + error);
  } else if (f == TImageFormat::Png || f == TImageFormat::Jpeg) {
    DecodeStill(bytes, picturePath);
  } else {
    throw EDocumentError(picturePath + ": not a GIF, PNG or JPEG picture");
  }
  EditDescription([&](TSceneDescription& d) {
    // The count is the first free number, so the new object joins the end of the list: with Obj0
    // and Obj1 present it becomes Obj2.
    const std::string s = "Obj" + std::to_string(ObjectSections(d.Ini).size());
    // The type follows the content found above, not the file's extension.
    d.Ini.WriteString(s, "ObjType", f == TImageFormat::Gif ? "GIF" : "IMG");
    d.Ini.WriteString(s, "Filename", d.AddFile(ExtractFileName(picturePath), "picture" + ExtractFileExt(picturePath), std::move(bytes)));
  });
}

std::string TSceneDocument::ObjectValue(int32_t index, const std::string& key) const {
  // An index without an object gives an empty string, not an error, unlike the setters.
  return Desc.Ini.ReadString("Obj" + std::to_string(index), key, "");
}

void TSceneDocument::SetObjectValue(int32_t index, const std::string& key, const std::string& value) {
  if (index < 0 || index >= ObjectCount()) throw EDocumentError("no object " + std::to_string(index));
  // Each call is an undo step of its own; SetObjectValues groups several keys into one.
  SetValue("Obj" + std::to_string(index), key, value);
}

void TSceneDocument::SetObjectValues(int32_t index, const std::vector<std::pair<std::string, std::string>>& values) {
  if (index < 0 || index >= ObjectCount()) throw EDocumentError("no object " + std::to_string(index));
  // All values are checked ahead of the edit, so one bad value refuses the whole set.
  for (const auto& [key, value] : values)
    if (value.find_first_of("\r\n") != std::string::npos) throw EDocumentError("[Obj] " + key + " cannot hold a line break");
  EditDescription([&](TSceneDescription& d) {
    for (const auto& [key, value] : values) d.Ini.WriteString("Obj" + std::to_string(index), key, value);
  });
}

void TSceneDocument::MoveObject(int32_t from, int32_t to) {
  const int32_t n = ObjectCount();
  if (from < 0 || from >= n || to < 0 || to >= n) throw EDocumentError("no object to move there");
  EditDescription([&](TSceneDescription& d) {
    auto objects = ObjectSections(d.Ini);
    auto moved = objects[size_t(from)];
    objects.erase(objects.begin() + from);
    // The target is the object's place in the finished list, counted after it was taken out: in A,
    // B, C, moving 0 to 2 gives B, C, A and moving 2 to 0 gives C, A, B.
    objects.insert(objects.begin() + to, std::move(moved));
    d.Ini = WithObjects(d.Ini, objects);
  });
}

void TSceneDocument::DuplicateObject(int32_t index) {
  if (index < 0 || index >= ObjectCount()) throw EDocumentError("no object " + std::to_string(index));
  EditDescription([&](TSceneDescription& d) {
    auto objects = ObjectSections(d.Ini);
    // The copy goes right behind its original and later objects move up one number. It names the
    // same file, so the picture is not stored twice.
    objects.insert(objects.begin() + index + 1, objects[size_t(index)]);
    d.Ini = WithObjects(d.Ini, objects);
  });
}

void TSceneDocument::RemoveObject(int32_t index) {
  if (index < 0 || index >= ObjectCount()) throw EDocumentError("no object " + std::to_string(index));
  EditDescription([&](TSceneDescription& d) {
    auto objects = ObjectSections(d.Ini);
    // Later objects move down one number, so an index held by a caller may mean another object
    // afterwards. The picture's bytes stay held, and saving drops them unless another key names
    // them.
    objects.erase(objects.begin() + index);
    d.Ini = WithObjects(d.Ini, objects);
  });
}

}  // namespace lumi
