/*
 * Turns a stored scene into an editable description. ReadSource fetches the project bytes and, for
 * a container, its header and an index of its resources; the project loader then decodes the
 * model. DescribeScene writes the texts and pictures first, then lets the Describe functions add
 * their sections to the same TSceneDescription. Media pass through DescribeMedium, which takes
 * their bytes from the container when it carries them and otherwise records just the stored name.
 */
#include "studio/SceneDescriber.hpp"

#include <cstring>
#include <stdexcept>

#include "objects/ObjectKeys.hpp"
#include "platform/FileNames.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/ResourceLimits.hpp"
#include "platform/TextCodec.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi {

namespace {

// What a file holding a scene gives: the project's bytes and, for a container, its header and
// its resources by header name.
struct TSceneSource {
  // The project starts with its 8-byte magic, which PreviewBytes steps over.
  std::vector<uint8_t> Project;
  // Stays false for a bare project file, which then gets no music or volume keys from
  // DescribeHeader.
  bool HasHeader = false;
  TIniStore Header;
  std::string Path;
  // Maps a resource name to its number in the container, compared without ASCII case.
  std::map<std::string, int, TFileNameLess> ResourceIndex;

  // The bytes of the resource the header names `name`; false when there is none.
  bool Resource(const std::string& name, std::vector<uint8_t>& out) const {
    // A name that is not indexed is an ordinary result, but an indexed resource that cannot be
    // read throws: the description would otherwise silently lose a file the scene carries.
    auto it = ResourceIndex.find(name);
    if (it == ResourceIndex.end()) return false;
    if (!ReadResource(Path, it->second, out, size_t(limits::kMaxResourceBytes)))
      throw std::runtime_error(Path + ": the resource '" + name + "' cannot be read or is over the limit of " +
                               std::to_string(limits::kMaxResourceBytes) + " bytes");
    return true;
  }
};

TSceneSource ReadSource(const std::string& path) {
  TSceneSource src;
  src.Path = path;
  {
    TInputFile f(path);
    if (!f.Ok()) throw std::runtime_error("cannot read " + path + ": " + f.OpenError());
    char magic[8] = {};
    // The first 8 bytes decide: the project magic means the whole file is the project, anything
    // else must be a container. A file shorter than 8 bytes also goes the container way.
    if (f.ReadFull(magic, 8) == 8 && std::memcmp(magic, kProjectMagic, 8) == 0) {
      std::string error;
      if (!limits::ReadResourceFile(path, src.Project, &error)) throw std::runtime_error(path + ": " + error);
      return src;
    }
  }
  TContainerInfo info;
  if (!ReadContainerInfo(path, info))
    throw std::runtime_error(path + " holds no scene: neither a project file nor a file with a scene appended");
  std::vector<uint8_t> header;
  // Resource 0 is the header text, with a limit of 1 << 20 = 1048576 bytes; resource 1 is the
  // project, and the media start at 2.
  if (!ReadResource(path, 0, header, 1 << 20)) throw std::runtime_error(path + ": the scene's header cannot be read");
  src.HasHeader = true;
  src.Header.LoadFromText(std::string(header.begin(), header.end()));
  if (info.Count < 2 || !ReadResource(path, 1, src.Project, size_t(limits::kMaxResourceBytes)))
    throw std::runtime_error(path + ": the scene has no readable project");
  const int32_t listed = src.Header.ReadInteger("Header", "ResCount", 0);
  // Both counts bound the loop, so a header that lists more than the container holds is cut short:
  // ResCount 5 with 4 resources indexes Res2 and Res3. When a name comes twice, the first number
  // stays.
  for (int32_t i = 2; i < listed && i < info.Count; ++i) {
    auto name = src.Header.Find("Header", "Res" + std::to_string(i));
    if (name && !src.ResourceIndex.count(*name)) src.ResourceIndex[*name] = i;
  }
  return src;
}

// The preview picture: the project's fourth field, which the loader passes over.
std::vector<uint8_t> PreviewBytes(const std::vector<uint8_t>& project) {
  // Past the magic, each field is a 4-byte little-endian length followed by that many bytes. With
  // two empty fields in front, the preview's length stands at 8 + 4 + 4 = 16.
  size_t pos = 8;
  auto counted = [&](std::vector<uint8_t>* out) {
    if (pos + 4 > project.size()) return false;
    int32_t n = ReadLE32(project.data() + pos);
    pos += 4;
    // The length is compared with what is left, not added to pos first, so a huge value cannot
    // wrap the sum. A negative or overlong length ends the walk and the preview comes out empty.
    if (n < 0 || size_t(n) > project.size() - pos) return false;
    if (out) out->assign(project.begin() + std::ptrdiff_t(pos), project.begin() + std::ptrdiff_t(pos + size_t(n)));
    pos += size_t(n);
    return true;
  };
  std::vector<uint8_t> preview;
  if (counted(nullptr) && counted(nullptr)) counted(&preview);
  return preview;
}

// Decides by trying: the value is written to one store, read back through its text by another and
// compared, so the answer follows the INI reader's own rules.
bool KeepsAsIniValue(const std::string& value) {
  TIniStore a, b;
  a.WriteString("S", "K", value);
  b.LoadFromText(a.Text());
  return b.ReadString("S", "K", "") == value;
}

std::string Utf8(const std::string& ansi) { return Cp1252ToUtf8(ansi); }

void DescribeWaves(TSceneDescription& d, const TFileLoader& loader) {
  std::array<TWaveParam, 8> waves;
  loader.GetWaveParams(waves);
  for (size_t i = 0; i < waves.size(); ++i) {
    // Sections count from 1 while the array counts from 0: waves[0] becomes Wave1 and waves[7]
    // Wave8. All eight are written, even those that hold defaults.
    const std::string s = "Wave" + std::to_string(i + 1);
    const TWaveParam& w = waves[i];
    WriteWaveSection(d.Ini, s, w);
  }
  TWeatherParam wt;
  loader.GetWeatherParam(wt);
  d.Ini.WriteInteger("Weather", "Kind", wt.Kind);
  d.Ini.WriteInteger("Weather", "Amount", wt.Amount);
  d.Ini.WriteInteger("Weather", "FallSpeed", wt.FallSpeed);
  d.Ini.WriteInteger("Weather", "Angle", wt.Angle);
  d.Ini.WriteInteger("Weather", "DropLength", wt.DropLength);
  d.Ini.WriteInteger("Weather", "Opacity", wt.Opacity);
}

// A named medium: "Filename" the file when the container carries it, "StoredName" the name the
// scene holds whenever the file's name does not say it.
void DescribeMedium(TSceneDescription& d, const TSceneSource& src, const std::string& section,
                    const std::string& fileKey, const std::string& storedKey, const std::string& storedAnsi,
                    const std::string& resourceName) {
  std::vector<uint8_t> bytes;
  const std::string stored = Utf8(storedAnsi);
  std::string local;
  // With the bytes at hand, a stored "D:\x\bell.wav" gives the file bell.wav and keeps the full
  // text as the stored name, whereas a stored "bell.wav" needs no second key.
  if (src.Resource(resourceName, bytes)) {
    local = d.AddFile(stored, Utf8(resourceName), std::move(bytes));
    d.Ini.WriteString(section, fileKey, local);
  }
  // Without bytes, local is still empty, so any non-empty stored name is kept here; an empty one
  // writes nothing.
  if (local != stored) d.Ini.WriteString(section, storedKey, stored);
}

void DescribeSounds(TSceneDescription& d, const TSceneSource& src, const TFileLoader& loader) {
  std::array<TSoundRec, 8> sounds;
  loader.GetSounds(sounds);
  // The project's single sound name takes the first free slot, as the model's load does.
  if (!loader.SoundName.empty() && UpperAscii(loader.SoundName) != "<NO SOUND>") {
    // With all eight slots taken, the loop finds no place and the single name is left out.
    for (auto& s : sounds)
      if (s.FileName.empty()) {
        s.FileName = loader.SoundName.substr(0, 255);
        s.PlayMode = 0;
        break;
      }
  }
  // Slots are numbered in order: every slot up to the last one that holds anything is written,
  // free ones too, so each keeps its place.
  int last = -1;
  // If nothing is found, last stays -1 and no Sound section is written at all.
  for (int i = 0; i < 8; ++i) {
    const TSoundRec& s = sounds[size_t(i)];
    if (!s.FileName.empty() || s.PlayMode || s.MinDelay || s.MaxDelay) last = i;
  }
  for (int i = 0; i <= last; ++i) {
    const TSoundRec& s = sounds[size_t(i)];
    // Slots count from 0, unlike the Wave sections. The number is also part of the resource name:
    // slot 2 with bell.wav looks for "sound2.wav".
    const std::string section = "Sound" + std::to_string(i);
    if (!s.FileName.empty())
      DescribeMedium(d, src, section, "Filename", "StoredName", s.FileName,
                     "sound" + std::to_string(i) + ExtractFileExt(s.FileName));
    d.Ini.WriteInteger(section, "PlayMode", s.PlayMode);
    d.Ini.WriteInteger(section, "MinDelay", s.MinDelay);
    d.Ini.WriteInteger(section, "MaxDelay", s.MaxDelay);
  }
}

// The objects as the list makes them: section "Obj<n>" of a known type makes the next object, which
// reads its keys from the section of its own place in the list (they differ once a section of
// another type is passed over). Only the keys the objects read and write are kept; a malformed
// number reads as a missing key, so it is left out.
void DescribeObjects(TSceneDescription& d, const TSceneSource& src, const std::string& text) {
  TIniStore objects;
  objects.LoadFromText(text);
  int index = 0;
  // The section count is the upper bound for the numbers tried; a number without a section reads
  // as an empty type.
  for (size_t number = 0; number < objects.SectionCount(); ++number) {
    const std::string in = "Obj" + std::to_string(number);
    const std::string type = objects.ReadString(in, "ObjType", "");
    const std::string out = "Obj" + std::to_string(index);
    // Example: if Obj0 has an unknown type and Obj1 a known one, index is still 0 at Obj1, so the
    // type comes from Obj1 while the other keys are looked up in Obj0 and written to Obj0.
    bool known = ForEachObjectKey(type, [&](const char* key, TKeyKind kind) {
      if (SameTextAscii(key, "ObjType")) return d.Ini.WriteString(out, key, type);
      auto v = objects.Find(out, key);
      if (!v) return;
      switch (kind) {
        case TKeyKind::File:
          DescribeMedium(d, src, out, key, "StoredName", *v, "obj" + std::to_string(index) + ExtractFileExt(*v));
          break;
        case TKeyKind::Text:
        case TKeyKind::Sides: d.Ini.WriteString(out, key, *v); break;
        default:
          if (auto n = ParseIniInteger(*v, false)) d.Ini.WriteInteger(out, key, *n);
      }
    });
    if (known) ++index;
  }
}

void DescribeBuildSettings(TSceneDescription& d, const std::string& commaText) {
  TIniStore b;
  std::string text;
  // The settings are stored as comma text, each item one INI line; joining them with line breaks
  // lets the ordinary INI reader take them apart.
  for (const auto& line : SplitCommaText(commaText)) text += line + "\r\n";
  b.LoadFromText(text);
  for (const char* s : {"BuildScr", "BuildExe"}) {
    d.Ini.WriteString(s, "Filename", Utf8(b.ReadString(s, "Filename", "")));
    d.Ini.WriteString(s, "MusicFile", Utf8(b.ReadString(s, "MusicFile", "")));
    // A missing Music setting counts as off, a missing Sound setting as on.
    d.Ini.WriteBool(s, "Music", b.ReadBool(s, "Music", false));
    d.Ini.WriteBool(s, "Sound", b.ReadBool(s, "Sound", true));
  }
}

void DescribeHeader(TSceneDescription& d, const TSceneSource& src) {
  if (!src.HasHeader) return;
  const TIniStore& h = src.Header;
  const std::string musicFile = h.ReadString("Header", "MusicFile", "");
  // Music that is switched on without a file name is still looked up, under the bare resource name
  // "music".
  if (!musicFile.empty() || h.ReadBool("Header", "Music", false))
    DescribeMedium(d, src, "Scene", "Music", "MusicName", musicFile, "music" + ExtractFileExt(musicFile));
  d.Ini.WriteBool("Scene", "MusicOn", h.ReadBool("Header", "Music", false));
  d.Ini.WriteInteger("Scene", "MusicVolume", h.ReadInteger("Header", "MusicVolume", 100));
  d.Ini.WriteInteger("Scene", "SoundVolume", h.ReadInteger("Header", "SoundVolume", 100));
  // Written when the header has the key and left out otherwise, so that a header without it does
  // not turn into one that says off.
  if (h.Find("Header", "Sound")) d.Ini.WriteBool("Scene", "SoundOn", h.ReadBool("Header", "Sound", false));
}

}  // namespace

void WriteDescriptionText(TSceneDescription& d, const std::string& section, const std::string& key,
                          const std::string& fileKey, const std::string& utf8, const std::string& fileName) {
  // Exactly one of the two keys is written. A title "Sea" goes into the INI line itself; a text
  // with a line break becomes a file and the INI holds the name AddFile gave it.
  if (KeepsAsIniValue(utf8)) {
    d.Ini.WriteString(section, key, utf8);
  } else {
    d.Ini.WriteString(section, fileKey, d.AddFile(fileName, fileName, std::vector<uint8_t>(utf8.begin(), utf8.end())));
  }
}

TSceneDescription DescribeScene(const std::string& path) {
  TSceneSource src = ReadSource(path);
  TFileLoader loader;
  TBitmap32 map;
  // Failures of the loader and the size check below share one message form, which puts the path in
  // front of the reason.
  try {
    loader.LoadFromBytes(src.Project.data(), src.Project.size(), path);
    TBitmap32 background;
    loader.GetBackground(background);
    loader.GetWaveMap(map);
    if (map.Width() != background.Width() || map.Height() != background.Height())
      throw std::runtime_error("the region map's size differs from the background's");
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": the project does not load: " + e.what());
  }
  TSceneDescription d;
  // Texts and pictures are added ahead of the media, so they take their usual names first: a sound
  // stored as "title.txt" after a title file would be the one renamed to "title-2.txt".
  WriteDescriptionText(d, "Scene", "Title", "TitleFile", Utf8(loader.Title), "title.txt");
  WriteDescriptionText(d, "Scene", "Description", "DescriptionFile", Utf8(loader.Description), "description.txt");
  d.Ini.WriteString("Scene", "Background", d.AddFile("background.jpg", "background.jpg", loader.BackgroundJpeg));
  // Turns each pixel into its region index and back, which leaves just colours of the region
  // table, and makes it opaque for the PNG.
  map.ForEachPixel([](TColor32& px) { px = ColourOfRegionIndex(RegionIndexOfColour(px)) | 0xFF000000u; });
  d.Ini.WriteString("Scene", "RegionMap", d.AddFile(kDescribedRegionMapName, kDescribedRegionMapName, EncodePng(map)));
  auto preview = PreviewBytes(src.Project);
  // The preview's format comes from its bytes. An empty or other kind of preview gets no key, and
  // the scene is still described.
  const TImageFormat previewFormat = SniffImageFormat(preview.data(), preview.size());
  if (previewFormat == TImageFormat::Jpeg || previewFormat == TImageFormat::Png) {
    const char* name = previewFormat == TImageFormat::Jpeg ? "preview.jpg" : "preview.png";
    d.Ini.WriteString("Scene", "Preview", d.AddFile(name, name, std::move(preview)));
  }
  DescribeHeader(d, src);
  DescribeWaves(d, loader);
  DescribeSounds(d, src, loader);
  DescribeObjects(d, src, loader.ObjectsText);
  DescribeBuildSettings(d, loader.BuildSettings);
  return d;
}

}  // namespace lumi
