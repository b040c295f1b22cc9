// lumiscape-tool inspect: one JSON object describing a project file or a file carrying a
// container (its resources, header and loaded project).
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "objects/uObject.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "platform/TextCodec.hpp"
#include "scene/SceneFiles.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
#include "scene/uZRProject.hpp"

namespace lumi::tool {
namespace {

// Pretty-printed JSON, written in one pass; the caller keeps keys and values in turn.
class TJsonWriter {
 public:
  // The text built so far. It is complete JSON only once every Begin call has had its matching End
  // call.
  std::string Out;

  void BeginObject() { Open('{', false); }
  void EndObject() { Close('}'); }
  // A short array of numbers reads best on one line.
  void BeginArray(bool oneLine = false) { Open('[', oneLine); }
  void EndArray() { Close(']'); }
  // Sets AfterKey so that the value written next stays on the key's line and gets no comma of its
  // own. Returns the writer so that the value call can be chained.
  TJsonWriter& Key(const char* k) {
    Separate();
    Quote(k);
    Out += ": ";
    AfterKey = true;
    return *this;
  }
  void String(const std::string& utf8) {
    Separate();
    Quote(utf8);
  }
  void Int(int64_t v) { Raw(std::to_string(v)); }
  void Bool(bool v) { Raw(v ? "true" : "false"); }
  void Null() { Raw("null"); }
  // Appends s unescaped, so it must already be a valid JSON value such as a number, true or null.
  // Free text has to go through String().
  void Raw(const std::string& s) {
    Separate();
    Out += s;
  }

 private:
  // Separate() must run before the two pushes: the bracket is itself an item of the enclosing
  // level and takes its comma and indentation from there.
  void Open(char c, bool oneLine) {
    Separate();
    Out += c;
    First.push_back(true);
    OneLine.push_back(oneLine);
  }
  // Needs an open level, since back() on an empty vector is undefined. The level is popped before
  // Newline() so that the closing bracket lines up with the parent's indentation. An empty level
  // closes at once, giving {} or [].
  void Close(char c) {
    bool empty = First.back(), oneLine = OneLine.back();
    First.pop_back();
    OneLine.pop_back();
    if (!empty && !oneLine) Newline();
    Out += c;
  }
  // Runs before each key, value or opening bracket and writes what must stand between it and the
  // previous item. Items 1 and 2 give "[1, 2]" in a one-line array; elsewhere each item starts on
  // its own line and the comma ends the line before. A value right after its key gets nothing, nor
  // does the outermost value.
  void Separate() {
    if (AfterKey) {
      AfterKey = false;
      return;
    }
    if (First.empty()) return;
    if (!First.back()) Out += OneLine.back() ? ", " : ",";
    First.back() = false;
    if (!OneLine.back()) Newline();
  }
  void Newline() {
    Out += '\n';
    // Two spaces per open level: inside an object within the outermost object, First holds two
    // entries and the line starts with four spaces.
    Out.append(2 * First.size(), ' ');
  }
  // Bytes from 0x80 up pass through unchanged, which keeps UTF-8 sequences whole. The test uses
  // the unsigned copy because a signed char would make those bytes negative and so less than 0x20.
  void Quote(std::string_view s) {
    Out += '"';
    for (char ch : s) {
      auto c = uint8_t(ch);
      switch (ch) {
        case '"': Out += "\\\""; break;
        case '\\': Out += "\\\\"; break;
        case '\n': Out += "\\n"; break;
        case '\r': Out += "\\r"; break;
        case '\t': Out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            Out += buf;
          } else {
            Out += ch;
          }
      }
    }
    Out += '"';
  }
  // Parallel stacks with one entry per open bracket, pushed and popped together. First is true
  // until the level receives its first item.
  std::vector<bool> First, OneLine;
  bool AfterKey = false;
};

// Scene texts are Windows-1252.
void Text(TJsonWriter& j, const char* key, const std::string& ansi) { j.Key(key).String(Cp1252ToUtf8(ansi)); }

// The casts decide what is reported: an object that is not a TGifObject is typed "IMG", and one
// that is not a TAnimImgObject gets an empty file name and false or 0 for the transparency fields.
void WriteObject(TJsonWriter& j, int index, TAnimObject& o) {
  auto* img = dynamic_cast<TAnimImgObject*>(&o);
  auto* gif = dynamic_cast<TGifObject*>(&o);
  const TObjectSettings& s = o.Settings;
  j.BeginObject();
  j.Key("index").Int(index);
  j.Key("type").String(gif ? "GIF" : "IMG");
  Text(j, "file_name", img ? img->FileName : "");
  j.Key("motion").Int(FileNumber(s.Motion));
  j.Key("motion_speed").Int(s.MotionSpeed);
  j.Key("opacity").Int(s.Opacity);
  j.Key("display_sec").Int(s.DisplaySec);
  j.Key("display_duration_type").Int(FileNumber(s.DisplayDurationType));
  j.Key("display_duration_sec").Int(s.DisplayDurationSec);
  j.Key("redisplay").Bool(s.Redisplay);
  j.Key("redisplay_delay").Int(s.RedisplayDelay);
  j.Key("reset_pos").Bool(s.ResetPos);
  j.Key("restrict_area").Bool(s.RestrictArea);
  j.Key("off_screen_sides").String(OffScreenSidesToText(s.OffScreenSides));
  j.Key("appear_effect").Int(FileNumber(s.AppearEffect));
  j.Key("appear_effect_dur").Int(s.AppearEffectDur);
  j.Key("disappear_effect").Int(FileNumber(s.DisappearEffect));
  j.Key("disappear_effect_dur").Int(s.DisappearEffectDur);
  j.Key("pos_left_type").Int(FileNumber(s.PosLeftType));
  j.Key("pos_top_type").Int(FileNumber(s.PosTopType));
  j.Key("pos_left").Int(s.PosLeft);
  j.Key("pos_top").Int(s.PosTop);
  j.Key("width_size").Int(s.WidthSize);
  j.Key("height_size").Int(s.HeightSize);
  j.Key("obj_facing").Int(FileNumber(s.ObjFacing));
  j.Key("dir_flip").Bool(s.DirFlip);
  j.Key("initial_dir").Int(FileNumber(s.InitialDir));
  j.Key("motion_area_type").Int(FileNumber(s.MotionAreaType));
  j.Key("move_area_rect").BeginArray(true);
  for (int32_t v : {s.MoveAreaRect.Left, s.MoveAreaRect.Top, s.MoveAreaRect.Right, s.MoveAreaRect.Bottom}) j.Int(v);
  j.EndArray();
  j.Key("transparent").Bool(img && img->Transparent);
  j.Key("transparent_type").Int(img ? img->TransparentType : 0);
  j.Key("transparent_color").Int(img ? img->TransparentColor : 0);
  if (gif) {
    j.Key("anim_speed").Int(gif->AnimSpeed);
    j.Key("refresh_frame").Bool(gif->RefreshFrame);
  } else {
    // The keys are written as null rather than left out, so every object has the same set of keys.
    j.Key("anim_speed").Null();
    j.Key("refresh_frame").Null();
  }
  j.EndObject();
}

// Writes every field even when loading failed; the values are then whatever p holds after the
// attempt, so readers should check "loaded" first.
void WriteProject(TJsonWriter& j, TProject& p, bool loaded) {
  j.BeginObject();
  j.Key("loaded").Bool(loaded);
  if (loaded)
    j.Key("error").Null();
  else
    j.Key("error").String(p.LastError);
  Text(j, "title", p.Title);
  Text(j, "description", p.Description);
  j.Key("design_width").Int(p.DesignWidth);
  j.Key("design_height").Int(p.DesignHeight);
  j.Key("speed").Int(p.Speed);
  j.Key("waves").BeginArray();
  for (const auto& w : p.WaveParams) {
    j.BeginObject();
    j.Key("amplitude").Int(w.Amplitude);
    j.Key("frequency").Int(w.Frequency);
    j.Key("wave_speed").Int(w.WaveSpeed);
    j.Key("wave_type").Int(w.WaveType);
    j.Key("sway").Bool(w.Sway != 0);
    j.Key("ripple").Bool(w.Ripple != 0);
    j.Key("perspective").Bool(w.Perspective != 0);
    j.Key("cycle").Int(w.Cycle);
    j.Key("jitter").Int(w.Jitter);
    j.Key("reflection").Bool(w.Reflection != 0);
    j.EndObject();
  }
  j.EndArray();
  j.Key("weather").BeginObject();
  j.Key("kind").Int(p.Weather.Kind);
  j.Key("amount").Int(p.Weather.Amount);
  j.Key("fall_speed").Int(p.Weather.FallSpeed);
  j.Key("angle").Int(p.Weather.Angle);
  j.Key("drop_length").Int(p.Weather.DropLength);
  j.Key("opacity").Int(p.Weather.Opacity);
  j.EndObject();
  j.Key("sound_count").Int(p.SoundCount());
  j.Key("sounds").BeginArray();
  for (const auto& s : p.Sounds) {
    j.BeginObject();
    Text(j, "file_name", s.FileName);
    j.Key("play_mode").Int(s.PlayMode);
    j.Key("min_delay").Int(s.MinDelay);
    j.Key("max_delay").Int(s.MaxDelay);
    j.EndObject();
  }
  j.EndArray();
  // One pixel counter per region. RegionIndexOfColour must return 0 to 6, because the index is
  // used without a check; a further region needs a larger array.
  int64_t regions[7] = {};
  p.WaveMap.ForEachPixel([&](TColor32 px) { ++regions[RegionIndexOfColour(px)]; });
  j.Key("region_pixels").BeginArray(true);
  for (int64_t n : regions) j.Int(n);
  j.EndArray();
  j.Key("objects").BeginArray();
  for (size_t i = 0; i < p.Objects.Items.size(); ++i) WriteObject(j, int32_t(i), *p.Objects.Items[i]);
  j.EndArray();
  const TExtraInfo& x = p.ExtraInfo;
  j.Key("extra_info").BeginObject();
  Text(j, "exe_file_name", x.ExeFileName);
  j.Key("exe_sound").Bool(x.ExeSound);
  Text(j, "exe_music_file", x.ExeMusicFile);
  j.Key("exe_music").Bool(x.ExeMusic);
  Text(j, "scr_file_name", x.ScrFileName);
  Text(j, "scr_music_file", x.ScrMusicFile);
  j.Key("scr_music").Bool(x.ScrMusic);
  j.Key("scr_sound").Bool(x.ScrSound);
  j.EndObject();
  j.EndObject();
}

// The caller must have written the key already, as this adds only the value. A failed load does
// not fail the command; it shows up as "loaded": false with the error text.
void LoadAndWriteProject(TJsonWriter& j, const std::string& path) {
  TProject p;
  bool loaded = p.LoadFromFile(path);
  WriteProject(j, p, loaded);
}

// The JSON is collected in memory and printed in one go at the end, so an early return leaves
// stdout empty. Wrong usage and an unreadable file both return 2.
int RunInspect(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: lumiscape-tool inspect FILE\n");
    return 2;
  }
  const std::string& file = args[0];
  // Only regular files: a FIFO or a device would never end.
  TInputFile f(file);
  if (!f.Ok()) {
    std::fprintf(stderr, "lumiscape-tool inspect: cannot read %s: %s\n", PrintablePath(file).c_str(),
                 f.OpenError().c_str());
    return 2;
  }
  char magic[8] = {};
  const size_t got = f.ReadFull(magic, 8);
  // The length test keeps a file shorter than eight bytes from being taken for a project.
  const bool isProject = got == 8 && std::memcmp(magic, kProjectMagic, 8) == 0;

  TJsonWriter j;
  j.BeginObject();
  j.Key("file").String(file);
  TContainerInfo info;
  // The magic is tested first, so ReadContainerInfo is not called for a project file.
  if (isProject || !ReadContainerInfo(file, info)) {
    j.Key("container").Null();
    j.Key("header").Null();
    // Not a container: whatever it is, show how it loads as a project.
    j.Key("project");
    LoadAndWriteProject(j, file);
  } else {
    TIniStore header;
    std::vector<uint8_t> headerBytes;
    // Resource 0 holds the header as INI text. Without it the store stays empty, so each resource
    // name below is null, and so is "header".
    bool hasHeader = ReadResource(file, 0, headerBytes, 1 << 20);
    if (hasHeader) header.LoadFromText(std::string(headerBytes.begin(), headerBytes.end()));

    j.Key("container").BeginObject();
    j.Key("offset").Int(info.Offset);
    j.Key("count").Int(info.Count);
    j.Key("resources").BeginArray();
    for (size_t i = 0; i < info.ResourceSizes.size(); ++i) {
      j.BeginObject();
      j.Key("index").Int(int64_t(i));
      j.Key("size").Int(info.ResourceSizes[i]);
      // Names are stored under Res0, Res1 and so on, matching the resource index.
      auto name = header.Find("Header", "Res" + std::to_string(i));
      if (name)
        Text(j, "name", *name);
      else
        j.Key("name").Null();
      j.EndObject();
    }
    j.EndArray();
    j.EndObject();

    if (hasHeader) {
      j.Key("header").BeginObject();
      j.Key("ResCount").Int(header.ReadInteger("Header", "ResCount", 0));
      j.Key("Music").Bool(header.ReadBool("Header", "Music", false));
      Text(j, "MusicFile", header.ReadString("Header", "MusicFile", ""));
      // A header without a volume entry is reported as 100, so the output does not tell a missing
      // entry from a stored 100.
      j.Key("MusicVolume").Int(header.ReadInteger("Header", "MusicVolume", 100));
      j.Key("SoundVolume").Int(header.ReadInteger("Header", "SoundVolume", 100));
      j.EndObject();
    } else {
      j.Key("header").Null();
    }

    j.Key("project");
    // Index 1 exists only from two resources up. Both the declared count and the list of sizes
    // must reach that; with a header alone, "project" is null.
    if (info.Count >= 2 && info.ResourceSizes.size() >= 2) {
      // The loader reads files: resource 1 goes into a fresh private folder for the moment.
      TSceneFiles files;
      files.UnpackProjectOnly(file, "lumiscape-inspect");
      LoadAndWriteProject(j, files.ProjectPath());
    } else {
      j.Null();
    }
  }
  j.EndObject();
  std::printf("%s\n", j.Out.c_str());
  return 0;
}

TToolCommandRegistrar reg{{"inspect", [] { return std::string("FILE"); }, nullptr, &RunInspect}};

}  // namespace
}  // namespace lumi::tool
