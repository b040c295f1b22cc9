#pragma once
// The user settings file beside the executable: section "Config" with the playback speed,
// fitting, sound, music and clock choices.
#include <cstdint>
#include <string>

namespace lumi {

// Folder of the executable + its name up to the last dot + ".ini" ("Forest.scr" -> "Forest.ini",
// a name without a dot -> ".ini").
std::string SettingsFileName(const std::string& exePath);

struct TUserSettings {
  int32_t Speed = 100;
  bool Stretch = true, Proportional = false, Sound = true, Music = true, ShowClock = false;
  int32_t ClockPos = 1;  // the saver uses only the low byte
};

// The saver window's reading: "Music" defaults to the package's own flag, and an executable named
// *.exe (any case) never shows the clock.
TUserSettings ReadSaverSettings(const std::string& exePath, bool headerMusic);
// The dialog's reading of the settings file itself: "Music" defaults to true.
TUserSettings ReadDialogSettings(const std::string& iniPath);
// Writes "Speed", "Stretch", "Proportional", "Sound", "Music", "ClockPos", "ShowClock" in that
// order, each reaching the file before the next; everything else in the file is kept. Throws
// std::runtime_error("Unable to write to " + iniPath) at the first failed write.
void WriteDialogSettings(const std::string& iniPath, const TUserSettings& settings);

}  // namespace lumi
