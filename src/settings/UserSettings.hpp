#pragma once
// The user settings file beside the executable: section "Config" with the playback speed,
// fitting, sound, music and clock choices, and whether every monitor shows the scene.
#include <cstdint>
#include <optional>
#include <string>

namespace lumi {

// Folder of the executable + its name up to the last dot + ".ini" ("Forest.scr" -> "Forest.ini",
// a name without a dot -> ".ini").
std::string SettingsFileName(const std::string& exePath);

// The user's choices for a scene, one value whichever way they were made: the settings file, the
// dialog, the command line.
struct TUserSettings {
  int32_t Speed = 100;  // percent
  bool Stretch = true, Proportional = false, Sound = true;
  // Unset: the scene's own choice, from its package (the dialog shows it ticked).
  std::optional<bool> Music;
  bool ShowClock = false;
  int32_t ClockPos = 1;  // the saver uses only the low byte
  // The full-screen saver shows the scene on every monitor; off: on the primary monitor only,
  // the others black. A host's window (XScreenSaver runs one player per monitor) and the
  // stand-alone player ignore it.
  bool AllMonitors = false;
};

// Choices given on the command line: each one that is set overrides that key of the file.
struct TSettingsOverride {
  std::optional<int32_t> Speed;
  std::optional<bool> Stretch, Proportional, Sound, Music, ShowClock;
  std::optional<int32_t> ClockPos;
  std::optional<bool> AllMonitors;
  void ApplyTo(TUserSettings& settings) const;
};

// Reads section "Config" of the settings file; a missing file or key keeps the default (Music
// unset). Values may be 0x hex in this file.
TUserSettings ReadUserSettings(const std::string& iniPath);
// Writes "Speed", "Stretch", "Proportional", "Sound", "Music" (ticked when unset), "ClockPos",
// "ShowClock", then "AllMonitors" in that order, each reaching the file before the next; everything else in the file
// is kept. Throws std::runtime_error("Unable to write to " + iniPath) at the first failed write.
void WriteUserSettings(const std::string& iniPath, const TUserSettings& settings);

}  // namespace lumi
