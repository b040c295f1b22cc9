/*
 * Turns a description into a TReadScene: project fields, media and container header. A
 * TSceneSource hides whether the files come from a folder or from memory, and TReader looks keys
 * up in it and raises errors that name section and key. ReadScene runs in a fixed order because
 * later parts use earlier ones: the background gives the region map its size and the preview its
 * default, and the sounds and music decide the header switches, which the generated build settings
 * then repeat. Sound and object sections are renumbered without gaps, and their media follow the
 * new numbers.
 */
#include "studio/SceneReader.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "objects/ObjectKeys.hpp"
#include "platform/FileNames.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/TextCodec.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/uFileIO.hpp"

namespace lumi {

TSceneSource TSceneSource::FromFile(const std::string& iniPath) {
  auto bytes = ReadFileBytes(iniPath);
  if (!bytes) throw std::runtime_error("cannot read " + iniPath);
  TSceneSource s;
  s.Ini.LoadFromText(std::string(bytes->begin(), bytes->end()));
  s.Where = iniPath;
  const std::string folder = ExtractFilePath(iniPath);
  // FilePath turns empty values away before calling this, so there is a first character to test.
  s.PathOf = [folder](const std::string& v) { return v[0] == '/' ? v : folder + v; };
  s.Read = [](const std::string& path) { return ReadFileBytes(path); };
  return s;
}

TSceneSource TSceneSource::FromDescription(const TSceneDescription& description, const std::string& where) {
  TSceneSource s;
  s.Ini = description.Ini;
  s.Where = where;
  s.PathOf = [](const std::string& v) { return v; };
  // The files are shared, not copied.
  s.Read = [files = description.Files](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    // An entry without contents counts as unreadable, just like a missing name, and the reader
    // reports both as a file it cannot read.
    auto it = files.find(name);
    if (it == files.end() || !it->second) return std::nullopt;
    return *it->second;
  };
  return s;
}

namespace {

// Typed access to the keys of one source. It holds references only, so the source must outlive it.
class TReader {
 public:
  explicit TReader(const TSceneSource& source) : Source(source), Ini(source.Ini) {}

  std::string Where(const std::string& section, const std::string& key) const {
    return Source.Where + " [" + section + "] " + key;
  }
  std::string Str(const std::string& section, const std::string& key) const { return Ini.ReadString(section, key, ""); }
  // A text given as the value of `key` or as the content of the file `fileKey` names.
  std::string Text(const std::string& section, const std::string& key, const std::string& fileKey) const {
    // The file wins when both keys are given.
    if (Str(section, fileKey).empty()) return Str(section, key);
    auto bytes = FileBytes(section, fileKey);
    return std::string(bytes.begin(), bytes.end());
  }
  bool Has(const std::string& section, const std::string& key) const { return Ini.Find(section, key).has_value(); }
  // Only a missing key takes the default; a value that does not parse throws instead of falling
  // back silently.
  int32_t Int(const std::string& section, const std::string& key, int32_t def) const {
    auto v = Ini.Find(section, key);
    if (!v) return def;
    auto n = ParseIniInteger(*v, false);
    if (!n) throw std::runtime_error(Where(section, key) + ": not an integer: '" + *v + "'");
    return *n;
  }
  // The path of the file a key names.
  std::string FilePath(const std::string& section, const std::string& key) const {
    std::string v = Str(section, key);
    if (v.empty()) throw std::runtime_error(Where(section, key) + ": no file given");
    return Source.PathOf(v);
  }
  std::vector<uint8_t> FileBytes(const std::string& section, const std::string& key) const {
    std::string p = FilePath(section, key);
    auto bytes = Source.Read(p);
    if (!bytes) throw std::runtime_error(Where(section, key) + ": cannot read " + p);
    return *bytes;
  }
  // A still picture; JPEG or PNG.
  TBitmap32 Picture(const std::string& section, const std::string& key, std::vector<uint8_t>* jpeg) const {
    auto bytes = FileBytes(section, key);
    TPictureResult decoded = DecodePicture(bytes);
    // The format is tested before the decoding result, so a file of another kind is reported as
    // such and not with a decoder's message.
    if (decoded.Format != TImageFormat::Jpeg && decoded.Format != TImageFormat::Png)
      throw std::runtime_error(Where(section, key) + ": " + FilePath(section, key) + " is not a JPEG or PNG picture");
    if (!decoded) throw std::runtime_error(Where(section, key) + ": " + decoded.Error());
    // A JPEG keeps its original bytes and so loses no quality; only a PNG is encoded anew.
    if (jpeg) *jpeg = decoded.Format == TImageFormat::Jpeg ? bytes : EncodeJpeg(decoded.Image().Pixels, 90);
    return std::move(decoded.Image().Pixels);
  }

  const TSceneSource& Source;
  const TIniStore& Ini;
};

// A small copy of the background (nearest pixel) that fits 80 x 60.
TBitmap32 Thumbnail(const TBitmap32& src) {
  // A 1600 x 900 picture gives f = min(0.05, 0.067, 1) = 0.05 and so 80 x 45. The 1.0 stops small
  // pictures from growing, and the lower bound of one pixel serves thin ones: 4000 x 20 gives f =
  // 0.02 and a height of 0.4, which would be cut to 0.
  double f = std::min({80.0 / src.Width(), 60.0 / src.Height(), 1.0});
  int32_t w = std::max(1, int32_t(src.Width() * f)), h = std::max(1, int32_t(src.Height() * f));
  TBitmap32 t(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      t.Pixel(x, y) = src.Pixel(int32_t(int64_t(x) * src.Width() / w), int32_t(int64_t(y) * src.Height() / h));
  return t;
}

// A missing wave key keeps the value TProjectData starts with, while a missing weather key becomes
// 0. Flags are stored as 0 or 1 whatever nonzero number was written.
void ReadWaves(const TReader& r, TProjectData& d) {
  for (int i = 0; i < 8; ++i) {
    const std::string s = "Wave" + std::to_string(i + 1);
    TWaveParam& w = d.Waves[size_t(i)];
    w.Amplitude = r.Int(s, "Amplitude", w.Amplitude);
    w.Frequency = r.Int(s, "Frequency", w.Frequency);
    w.WaveSpeed = r.Int(s, "WaveSpeed", w.WaveSpeed);
    w.WaveType = r.Int(s, "WaveType", w.WaveType);
    w.Sway = uint8_t(r.Int(s, "Sway", w.Sway) != 0);
    w.Ripple = uint8_t(r.Int(s, "Ripple", w.Ripple) != 0);
    w.Perspective = uint8_t(r.Int(s, "Perspective", w.Perspective) != 0);
    w.Cycle = r.Int(s, "Cycle", w.Cycle);
    w.Jitter = r.Int(s, "Jitter", w.Jitter);
    w.Reflection = uint8_t(r.Int(s, "Reflection", w.Reflection) != 0);
  }
  TWeatherParam& wt = d.Weather;
  wt.Kind = r.Int("Weather", "Kind", 0);
  wt.Amount = r.Int("Weather", "Amount", 0);
  wt.FallSpeed = r.Int("Weather", "FallSpeed", 0);
  wt.Angle = r.Int("Weather", "Angle", 0);
  wt.DropLength = r.Int("Weather", "DropLength", 0);
  wt.Opacity = r.Int("Weather", "Opacity", 0);
}

// Sections "<prefix><n>" in the order of n.
std::vector<std::string> NumberedSections(const TIniStore& ini, const std::string& prefix) {
  // Keyed by number, so Sound2 comes before Sound10, which sorting by name would reverse. Names
  // that differ only in case share one entry, and the last spelling stands. A suffix that is not a
  // whole number of at least 0 leaves the section out.
  std::map<int32_t, std::string> found;
  for (const auto& s : ini.Sections) {
    if (s.Name.size() <= prefix.size() || !SameTextAscii(s.Name.substr(0, prefix.size()), prefix)) continue;
    auto n = ParseIniInteger(s.Name.substr(prefix.size()), false);
    if (n && *n >= 0) found[*n] = s.Name;
  }
  std::vector<std::string> out;
  for (auto& [n, name] : found) out.push_back(name);
  return out;
}

// The name a sound slot or an object holds: "StoredName" when given, else the file's own name.
std::string StoredName(const TReader& r, const std::string& section) {
  // Presence decides, not content: an empty StoredName gives an empty name and does not fall back
  // to the file's.
  if (r.Has(section, "StoredName")) return r.Str(section, "StoredName");
  return ExtractFileName(r.FilePath(section, "Filename"));
}

}  // namespace

TReadScene ReadScene(const TSceneSource& source, const std::string& outName) {
  const TReader r(source);
  TReadScene p;
  TProjectData& d = p.Project;
  d.Title = Utf8ToCp1252(r.Text("Scene", "Title", "TitleFile"));
  d.Description = Utf8ToCp1252(r.Text("Scene", "Description", "DescriptionFile"));

  TBitmap32 bg = r.Picture("Scene", "Background", &d.BackgroundJpeg);
  if (r.Str("Scene", "RegionMap").empty()) {
    d.RegionMap = EmptyRunMap(bg.Width(), bg.Height());
  } else {
    auto mapBytes = r.FileBytes("Scene", "RegionMap");
    // Picture would also take a JPEG, whose lossy compression shifts colours, and the regions are
    // told apart by colour; the bytes are therefore checked first.
    if (SniffImageFormat(mapBytes.data(), mapBytes.size()) != TImageFormat::Png)
      throw std::runtime_error(r.Where("Scene", "RegionMap") + ": not a PNG picture");
    TBitmap32 map = r.Picture("Scene", "RegionMap", nullptr);
    if (map.Width() != bg.Width() || map.Height() != bg.Height())
      throw std::runtime_error(r.Where("Scene", "RegionMap") + ": " + std::to_string(map.Width()) + " x " +
                               std::to_string(map.Height()) + " differs from the background's " +
                               std::to_string(bg.Width()) + " x " + std::to_string(bg.Height()));
    d.RegionMap = EncodeRunMap(map);
  }
  if (r.Str("Scene", "Preview").empty())
    d.PreviewJpeg = EncodeJpeg(Thumbnail(bg), 80);
  else
    r.Picture("Scene", "Preview", &d.PreviewJpeg);
  ReadWaves(r, d);

  auto sounds = NumberedSections(r.Ini, "Sound");
  // Counts sections, not their highest number: Sound0 and Sound12 are fine together and fill slots
  // 0 and 1.
  if (sounds.size() > 8) throw std::runtime_error(source.Where + ": more than eight [Sound] sections");
  bool anySound = false;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const std::string& s = sounds[i];
    TSoundRec& rec = d.Sounds[i];
    rec.PlayMode = r.Int(s, "PlayMode", 0);
    rec.MinDelay = r.Int(s, "MinDelay", 0);
    rec.MaxDelay = r.Int(s, "MaxDelay", 0);
    const bool hasFile = !r.Str(s, "Filename").empty();
    // The play mode and delays read above stay in the slot even though it gets no name.
    if (!hasFile && !r.Has(s, "StoredName")) continue;  // a free slot
    // Cut after the conversion, when each character is one byte, so the limit cannot split a UTF-8
    // sequence.
    const std::string name = Utf8ToCp1252(StoredName(r, s)).substr(0, 255);
    rec.FileName = name;
    anySound = anySound || !name.empty();
    // The number is the slot, not the section's: a lone [Sound5] is stored as sound0. A slot with
    // only a StoredName adds no media.
    if (hasFile) p.Media.push_back({"sound" + std::to_string(i) + ExtractFileExt(name), r.FileBytes(s, "Filename")});
  }

  TIniStore objects;
  auto objs = NumberedSections(r.Ini, "Obj");
  for (size_t i = 0; i < objs.size(); ++i) {
    const std::string& s = objs[i];
    // Objects are renumbered from 0 too: [Obj3] and [Obj7] become Obj0 and Obj1, and their media
    // below use the same index.
    const std::string out = "Obj" + std::to_string(i);
    std::string type = r.Str(s, "ObjType");
    std::set<std::string> known{"STOREDNAME"};
    // Writes one key to the output and notes it as known, present or not. A file key gets the
    // stored name in place of the path, even when only StoredName is given; present but empty
    // without a StoredName, it throws through FilePath.
    auto copy = [&](const char* key, TKeyKind kind) {
      known.insert(UpperAscii(key));
      auto v = r.Ini.Find(s, key);
      if (kind == TKeyKind::File && (v || r.Has(s, "StoredName")))
        objects.WriteString(out, key, Utf8ToCp1252(StoredName(r, s)));
      else if (!v)
        return;
      else if (kind == TKeyKind::Text || kind == TKeyKind::Sides)
        objects.WriteString(out, key, *v);
      else
        objects.WriteInteger(out, key, r.Int(s, key, 0));  // checks the value
    };
    // This call fills `known` by running copy for the type's keys, so the check for unknown keys
    // has to come after it.
    if (!ForEachObjectKey(type, copy))
      throw std::runtime_error(r.Where(s, "ObjType") + ": must be GIF or IMG, not '" + type + "'");
    // A misspelt key stops the reading here; otherwise it would vanish from the packed scene
    // without a word.
    for (const auto& sec : r.Ini.Sections)
      if (SameTextAscii(sec.Name, s))
        for (const auto& e : sec.Entries)
          if (!known.count(UpperAscii(e.Key))) throw std::runtime_error(r.Where(s, e.Key) + ": unknown key");
    if (!r.Str(s, "Filename").empty())
      p.Media.push_back({"obj" + std::to_string(i) + ExtractFileExt(Utf8ToCp1252(StoredName(r, s))),
                         r.FileBytes(s, "Filename")});
  }
  d.ObjectsText = objects.Text();

  TContainerHeader& h = p.Header;
  const bool hasMusic = !r.Str("Scene", "Music").empty();
  // MusicName counts even without a music file, and also supplies the extension of the stored
  // media: "theme.mp3" gives "music.mp3" whatever the file is called.
  h.MusicFile = Utf8ToCp1252(r.Has("Scene", "MusicName") ? r.Str("Scene", "MusicName")
                             : hasMusic                  ? ExtractFileName(r.FilePath("Scene", "Music"))
                                                         : std::string());
  if (hasMusic) p.Media.push_back({"music" + ExtractFileExt(h.MusicFile), r.FileBytes("Scene", "Music")});
  // Without MusicOn, the music is on exactly when a file is given.
  h.Music = r.Int("Scene", "MusicOn", hasMusic) != 0;
  h.MusicVolume = r.Int("Scene", "MusicVolume", 100);
  h.SoundVolume = r.Int("Scene", "SoundVolume", 100);
  // By default on when some slot has a name, with or without a file behind it.
  h.Sound = r.Int("Scene", "SoundOn", anySound) != 0;

  // Both sections must be there to be kept; if one is missing, the other is ignored and both are
  // generated.
  if (r.Ini.SectionExists("BuildScr") && r.Ini.SectionExists("BuildExe")) {
    std::vector<std::string> lines;
    for (const char* section : {"BuildScr", "BuildExe"}) {
      lines.push_back(std::string("[") + section + "]");
      for (const auto& sec : r.Ini.Sections)
        if (SameTextAscii(sec.Name, section))
          for (const auto& e : sec.Entries) lines.push_back(e.Key + "=" + Utf8ToCp1252(e.Value));
      lines.push_back("");
    }
    d.BuildSettings = JoinCommaText(lines);
    return p;
  }

  // Only the last extension goes: "lake.v2.scr" gives "lake.v2". Without a dot rfind returns npos
  // and the name stays whole.
  std::string base = outName.substr(0, outName.rfind('.'));
  // Reads the music name and switches from the header, so it may run only once they are set. The
  // empty last line separates the sections.
  auto build = [&](const char* section, const std::string& file) {
    return std::vector<std::string>{std::string("[") + section + "]", "Filename=" + Utf8ToCp1252(file),
                                    "MusicFile=" + h.MusicFile, std::string("Music=") + (h.Music ? "1" : "0"),
                                    std::string("Sound=") + (h.Sound ? "1" : "0"), ""};
  };
  auto lines = build("BuildScr", base + ".scr");
  auto exe = build("BuildExe", base + ".exe");
  lines.insert(lines.end(), exe.begin(), exe.end());
  d.BuildSettings = JoinCommaText(lines);
  return p;
}

}  // namespace lumi
