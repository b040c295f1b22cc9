#pragma once
// The readers under test take paths: each input goes through one file in a private folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/Files.hpp"

namespace lumi::fuzz {

inline const std::string& FuzzFolder() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lumifuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl + "/";
  }();
  return dir;
}

inline std::string InputFile(const uint8_t* data, size_t size) {
  std::string path = FuzzFolder() + "input";
  if (!WriteFileBytes(path, data, size)) std::abort();
  return path;
}

}  // namespace lumi::fuzz
