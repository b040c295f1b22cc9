#pragma once
// The container scanner looks for a container appended to a file, so its input goes through one
// file in a private folder that is removed when the run ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/Files.hpp"

namespace lumi::fuzz {

inline TTempFolder& FuzzTempFolder() {
  static TTempFolder folder("lumifuzz");
  return folder;
}

inline const std::string& FuzzFolder() { return FuzzTempFolder().Folder; }

inline std::string InputFile(const uint8_t* data, size_t size) {
  static const std::string path = FuzzTempFolder().Add("input");
  if (!WriteFileBytes(path, data, size)) std::abort();
  return path;
}

}  // namespace lumi::fuzz
