#pragma once
// A scene description as pack reads it, held in memory: the INI text of "scene.ini" and the files
// beside it, every file key naming one of those files by a plain name. describe makes one from a
// packed scene; the studio's document edits one and saves it as a folder.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniStore.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

using TFileBytes = std::shared_ptr<const std::vector<uint8_t>>;

// File names compared without regard to ASCII case, as they are on the systems scenes travel to.
struct TFileNameLess {
  bool operator()(const std::string& a, const std::string& b) const { return UpperAscii(a) < UpperAscii(b); }
};

// The file the description's INI text is saved as.
inline constexpr char kDescriptionFileName[] = "scene.ini";

struct TSceneDescription {
  TIniStore Ini;  // UTF-8 texts
  std::map<std::string, TFileBytes, TFileNameLess> Files;  // plain file name (no folder) -> bytes
  // Names the scene gave that could not be used as file names, each with the name used instead.
  std::vector<std::string> RenamedNotes;

  // A file name for `wanted` (a name the scene carries, possibly with a Windows or Unix folder)
  // that is plain, not yet used and not kDescriptionFileName: its last part, "-2", "-3".. before
  // the extension when taken, or `fallback` when nothing usable is left of it.
  std::string FreeFileName(const std::string& wanted, const std::string& fallback) const;
  // Adds a file under FreeFileName(wanted, fallback) and gives the name used.
  std::string AddFile(const std::string& wanted, const std::string& fallback, std::vector<uint8_t> bytes);
  const std::vector<uint8_t>* FileBytes(const std::string& name) const;
};

// Calls f(section, key) for every key of the INI text that names a file: the scene's pictures,
// music and text files, each sound's and each object's file.
template <class F>
void ForEachFileKey(const TIniStore& ini, F&& f) {
  for (const char* key : {"Background", "RegionMap", "Preview", "Music", "TitleFile", "DescriptionFile"}) f("Scene", key);
  for (const auto& s : ini.Sections) {
    const std::string upper = UpperAscii(s.Name);
    if (upper.rfind("SOUND", 0) == 0 || upper.rfind("OBJ", 0) == 0) f(s.Name, "Filename");
  }
}

// Writes one region's wave settings as the description's [WaveN] section holds them, each value
// as it is (a flag other than 0 or 1 survives a round trip).
void WriteWaveSection(TIniStore& ini, const std::string& section, const TWaveParam& w);

// The description in `iniPath` with every file it names read in (relative names from its folder),
// the keys then naming them by plain names. Throws std::runtime_error naming the file and the reason.
TSceneDescription ReadDescriptionFolder(const std::string& iniPath);

// Writes `folder`/scene.ini and every file of the description (the folder is created when
// missing). Only plain names are written, each replacing whatever stood at its name. Throws
// std::runtime_error naming the file and the reason.
void WriteDescriptionFolder(const TSceneDescription& description, const std::string& folder);

}  // namespace lumi
