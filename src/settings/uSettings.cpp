/*
 * Reads section "Config" into a TUserSettings and writes the dialog's choices back by editing the
 * file's text in place. Both public readers go through ReadSettings; they differ in the default
 * for "Music" and in the stand-alone rule for the clock. Writing does not use TIniStore:
 * SplitLines records where each line lies, SetIniValue splices one key into the text, and
 * WriteDialogSettings repeats that key by key, saving after each one.
 */
#include "settings/uSettings.hpp"

#include <stdexcept>
#include <string_view>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"

namespace lumi {

namespace {
constexpr char kSection[] = "Config";

// When no bytes come back the text is empty, so reading yields the defaults and writing starts a
// new section.
std::string ReadText(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TUserSettings ReadSettings(const std::string& iniPath, bool musicDefault) {
  TIniStore ini(true);  // hand-edited values may be 0x hex in this file
  ini.LoadFromText(ReadText(iniPath));
  TUserSettings s;
  s.Speed = ini.ReadInteger(kSection, "Speed", 100);
  s.Stretch = ini.ReadBool(kSection, "Stretch", true);
  s.Proportional = ini.ReadBool(kSection, "Proportional", false);
  s.Sound = ini.ReadBool(kSection, "Sound", true);
  s.Music = ini.ReadBool(kSection, "Music", musicDefault);
  s.ShowClock = ini.ReadBool(kSection, "ShowClock", false);
  s.ClockPos = ini.ReadInteger(kSection, "ClockPos", 1);
  return s;
}

// Begin and End are offsets into the original text, so a splice can leave all other bytes
// untouched; Trimmed serves only for comparing.
struct TLine {
  size_t Begin, End;  // without the line end
  std::string Trimmed;
};

std::vector<TLine> SplitLines(const std::string& text) {
  std::vector<TLine> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back({pos, end, TrimBlanks(std::string_view(text).substr(pos, end - pos))});
    // A CR LF pair counts as one line end, while a lone CR or LF also ends a line. For "a", CR LF,
    // CR LF, "b" the lines lie at 0-1, 3-3 and 5-6.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return lines;
}

// The size test has to come first, because front and back are undefined on an empty string. A line
// that passes has both brackets, so the caller's size() - 2 cannot wrap.
bool IsSectionLine(const std::string& t) { return t.size() >= 2 && t.front() == '[' && t.back() == ']'; }

// Sets key=value in the last [section] of the text (the one readers see), replacing the key's last
// occurrence or adding it behind the section's last entry; comments and other lines stay as they are.
std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        const std::string& value) {
  const std::string newLine = std::string(key) + "=" + value;
  auto lines = SplitLines(text);
  long sectionLine = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsSectionLine(lines[i].Trimmed) &&
        SameTextAscii(TrimBlanks(std::string_view(lines[i].Trimmed).substr(1, lines[i].Trimmed.size() - 2)), section))
      sectionLine = long(i);
  if (sectionLine < 0) {
    std::string out = text;
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    return out + "[" + std::string(section) + "]\r\n" + newLine + "\r\n";
  }
  long keyLine = -1, lastEntry = sectionLine;
  for (size_t i = size_t(sectionLine) + 1; i < lines.size() && !IsSectionLine(lines[i].Trimmed); ++i) {
    const std::string& t = lines[i].Trimmed;
    // Blank lines and comments do not move lastEntry, so a new key lands directly behind the last
    // entry and not after the blank lines before the next section.
    if (t.empty() || t[0] == ';') continue;
    lastEntry = long(i);
    size_t eq = t.find('=');
    if (eq != std::string::npos && SameTextAscii(TrimBlanks(std::string_view(t).substr(0, eq)), key)) keyLine = long(i);
  }
  if (keyLine >= 0) {
    const TLine& l = lines[size_t(keyLine)];
    // The line end lies outside Begin..End and therefore survives the replacement.
    return text.substr(0, l.Begin) + newLine + text.substr(l.End);
  }
  const TLine& l = lines[size_t(lastEntry)];
  std::string tail = text.substr(l.End);
  std::string lineEnd = "\r\n";
  // The last entry ends the text without a line end, so one is supplied first. Past this return,
  // text[l.End] is a real line-end character.
  if (tail.empty()) return text + lineEnd + newLine + lineEnd;
  // Insert behind the entry's own line end.
  size_t after = l.End + ((text[l.End] == '\r' && l.End + 1 < text.size() && text[l.End + 1] == '\n') ? 2 : 1);
  return text.substr(0, after) + newLine + lineEnd + text.substr(after);
}
}  // namespace

std::string SettingsFileName(const std::string& exePath) {
  const std::string name = ExtractFileName(exePath);
  // Only the name is searched, so a dot in a folder does not count; "a.b.scr" gives "a.b.ini".
  size_t dot = name.rfind('.');
  return ExtractFilePath(exePath) + (dot == std::string::npos ? std::string() : name.substr(0, dot)) + ".ini";
}

TUserSettings ReadSaverSettings(const std::string& exePath, bool headerMusic) {
  TUserSettings s = ReadSettings(SettingsFileName(exePath), headerMusic);
  // This runs after the read, so ShowClock=1 in the file has no effect here.
  if (IsStandAloneName(exePath)) s.ShowClock = false;
  return s;
}

TUserSettings ReadDialogSettings(const std::string& iniPath) { return ReadSettings(iniPath, true); }

void WriteDialogSettings(const std::string& iniPath, const TUserSettings& s) {
  const std::pair<const char*, int32_t> keys[] = {
      {"Speed", s.Speed}, {"Stretch", s.Stretch},   {"Proportional", s.Proportional}, {"Sound", s.Sound},
      {"Music", s.Music}, {"ClockPos", s.ClockPos}, {"ShowClock", s.ShowClock}};
  // The file is read once and each pass edits the previous result, so every save holds all the
  // keys set so far. After a failed write the earlier keys are already stored.
  std::string text = ReadText(iniPath);
  for (const auto& [key, value] : keys) {
    text = SetIniValue(text, kSection, key, std::to_string(value));
    if (!WriteFileAtomically(iniPath, text)) throw std::runtime_error("Unable to write to " + iniPath);
  }
}

}  // namespace lumi
