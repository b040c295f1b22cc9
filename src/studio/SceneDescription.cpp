/*
 * Keeps a scene description's files under unique plain names and moves the whole between memory
 * and a folder. Reading loads the INI text, then each file it names, and rewrites the keys to the
 * names AddFile chose. Writing goes the other way, files first and the INI text last. Every file
 * enters through AddFile when a folder is read, so the name rules of FreeFileName hold for all of
 * them.
 */
#include "studio/SceneDescription.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/FileNames.hpp"
#include "platform/ResourceLimits.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

namespace {
bool HasControlBytes(const std::string& s) {
  for (char c : s)
    if (uint8_t(c) < 0x20 || c == 0x7F) return true;
  return false;
}
}  // namespace

std::string TSceneDescription::FreeFileName(const std::string& wanted, const std::string& fallback) const {
  std::string name = ExtractFileName(wanted);
  // The fallback replaces a name that is not plain or has control bytes, and then goes through the
  // same search for a free name.
  if (!IsPlainFileName(name) || HasControlBytes(name)) name = fallback;
  const std::string ext = ExtractFileExt(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  std::string candidate = name;
  // With bell.wav taken, the next tries are bell-2.wav and bell-3.wav. The name of the INI file
  // counts as taken, since saving writes that file last and would replace a medium of the same
  // name.
  for (int n = 2; Files.count(candidate) || SameTextAscii(candidate, kDescriptionFileName); ++n)
    candidate = stem + "-" + std::to_string(n) + ext;
  return candidate;
}

std::string TSceneDescription::AddFile(const std::string& wanted, const std::string& fallback,
                                       std::vector<uint8_t> bytes) {
  std::string name = FreeFileName(wanted, fallback);
  // A folder in front of the name is how authored names look ("D:\x\bell.wav"): only a name
  // that had to change beyond that is worth a note.
  if (ExtractFileName(wanted) != name) RenamedNotes.push_back("'" + wanted + "' saved as '" + name + "'");
  Files[name] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return name;
}

// Gives a borrowed pointer, valid as long as a description still shares the bytes; null means
// there is no such file.
const std::vector<uint8_t>* TSceneDescription::FileBytes(const std::string& name) const {
  auto it = Files.find(name);
  return it == Files.end() ? nullptr : it->second.get();
}

TSceneDescription ReadDescriptionFolder(const std::string& iniPath) {
  TSceneDescription d;
  std::vector<uint8_t> text;
  std::string error;
  if (!limits::ReadResourceFile(iniPath, text, &error)) throw std::runtime_error("cannot read " + iniPath + ": " + error);
  d.Ini.LoadFromText(std::string(text.begin(), text.end()));
  const std::string folder = ExtractFilePath(iniPath);
  // The walk goes over a copy because the callback rewrites keys in d.Ini.
  TIniStore source = d.Ini;
  std::map<std::string, std::string> readAs;  // path -> name: a picture two objects share is read once
  ForEachFileKey(source, [&](const std::string& section, const std::string& key) {
    const std::string value = source.ReadString(section, key, "");
    if (value.empty()) return;
    // A leading slash marks a full path; other values are taken from the INI file's folder.
    const std::string path = value[0] == '/' ? value : folder + value;
    // A later key with the same path gets the name already given, so the bytes are held once and
    // no "-2" copy appears.
    if (auto it = readAs.find(path); it != readAs.end()) return d.Ini.WriteString(section, key, it->second);
    std::vector<uint8_t> bytes;
    if (!limits::ReadResourceFile(path, bytes, &error))
      throw std::runtime_error(iniPath + " [" + section + "] " + key + ": cannot read " + path + ": " + error);
    readAs[path] = d.AddFile(value, "file", std::move(bytes));
    d.Ini.WriteString(section, key, readAs[path]);
  });
  // Renames made while reading are no news to report: the notes start empty for a folder's
  // description.
  d.RenamedNotes.clear();
  return d;
}

void WriteDescriptionFolder(const TSceneDescription& d, const std::string& folderIn) {
  std::string folder = folderIn;
  if (folder.empty()) folder = ".";
  if (!CreateFolder(folder))
    throw std::runtime_error(DirectoryExists(folder) || !FileExists(folder) ? "cannot create the folder " + folder
                                                                             : folder + " is not a folder");
  folder = WithTrailingSeparator(folder);
  auto write = [&](const std::string& name, const std::string& bytes) {
    if (!IsPlainFileName(name)) throw std::runtime_error("refused to write '" + name + "': not a plain file name");
    const std::string path = folder + name;
    // Cleared so that the message below does not quote an error left by an earlier call.
    errno = 0;
    if (!WriteFileAtomically(path, bytes))
      throw std::runtime_error("cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : ""));
  };
  // A file that fails throws before the INI text is written, so a scene.ini already in the folder
  // is not replaced by one naming files that did not arrive.
  for (const auto& [name, bytes] : d.Files) write(name, std::string(bytes->begin(), bytes->end()));
  write(kDescriptionFileName, d.Ini.Text());
}

void WriteWaveSection(TIniStore& ini, const std::string& section, const TWaveParam& w) {
  ini.WriteInteger(section, "Amplitude", w.Amplitude);
  ini.WriteInteger(section, "Frequency", w.Frequency);
  ini.WriteInteger(section, "WaveSpeed", w.WaveSpeed);
  ini.WriteInteger(section, "WaveType", w.WaveType);
  ini.WriteInteger(section, "Sway", w.Sway);
  ini.WriteInteger(section, "Ripple", w.Ripple);
  ini.WriteInteger(section, "Perspective", w.Perspective);
  ini.WriteInteger(section, "Cycle", w.Cycle);
  ini.WriteInteger(section, "Jitter", w.Jitter);
  ini.WriteInteger(section, "Reflection", w.Reflection);
}

}  // namespace lumi
