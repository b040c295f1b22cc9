#include "settings/UserSettings.hpp"

#include <stdexcept>
#include <string_view>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"

namespace lumi {

namespace {
constexpr char kSection[] = "Config";

std::string ReadText(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

std::string SettingsFileName(const std::string& exePath) {
  const std::string name = ExtractFileName(exePath);
  size_t dot = name.rfind('.');
  return ExtractFilePath(exePath) + (dot == std::string::npos ? std::string() : name.substr(0, dot)) + ".ini";
}

TUserSettings ReadUserSettings(const std::string& iniPath) {
  TIniStore ini(true);  // hand-edited values may be 0x hex in this file
  ini.LoadFromText(ReadText(iniPath));
  TUserSettings s;
  s.Speed = ini.ReadInteger(kSection, "Speed", s.Speed);
  s.Stretch = ini.ReadBool(kSection, "Stretch", s.Stretch);
  s.Proportional = ini.ReadBool(kSection, "Proportional", s.Proportional);
  s.Sound = ini.ReadBool(kSection, "Sound", s.Sound);
  // A value that is no integer reads as missing, so the scene's own choice stands.
  if (auto text = ini.Find(kSection, "Music"))
    if (auto music = ParseIniInteger(*text, ini.AllowHex)) s.Music = *music != 0;
  s.ShowClock = ini.ReadBool(kSection, "ShowClock", s.ShowClock);
  s.ClockPos = ini.ReadInteger(kSection, "ClockPos", s.ClockPos);
  s.AllMonitors = ini.ReadBool(kSection, "AllMonitors", s.AllMonitors);
  return s;
}

void TSettingsOverride::ApplyTo(TUserSettings& s) const {
  if (Speed) s.Speed = *Speed;
  if (Stretch) s.Stretch = *Stretch;
  if (Proportional) s.Proportional = *Proportional;
  if (Sound) s.Sound = *Sound;
  if (Music) s.Music = *Music;
  if (ShowClock) s.ShowClock = *ShowClock;
  if (ClockPos) s.ClockPos = *ClockPos;
  if (AllMonitors) s.AllMonitors = *AllMonitors;
}

void WriteUserSettings(const std::string& iniPath, const TUserSettings& s) {
  const std::pair<const char*, int32_t> keys[] = {
      {"Speed", s.Speed}, {"Stretch", s.Stretch}, {"Proportional", s.Proportional}, {"Sound", s.Sound},
      {"Music", s.Music.value_or(true)}, {"ClockPos", s.ClockPos}, {"ShowClock", s.ShowClock},
      // The monitors' key came after the others: it goes last, so that the first seven keep
      // the order the older players write them in.
      {"AllMonitors", s.AllMonitors}};
  std::string text = ReadText(iniPath);
  for (const auto& [key, value] : keys) {
    text = SetIniValue(text, kSection, key, std::to_string(value));
    if (!WriteFileAtomically(iniPath, text)) throw std::runtime_error("Unable to write to " + iniPath);
  }
}

}  // namespace lumi
