// The parts of TTempFolder every system shares; each system's Files.cpp creates the folder.
#include "platform/os/Files.hpp"

namespace lumi {

TTempFolder::~TTempFolder() {
  for (const std::string& f : Files) DeleteFileIfExists(f);
  RemoveEmptyDirectory(Folder);
}

std::string TTempFolder::Add(const std::string& name) {
  Files.push_back(Folder + name);
  return Files.back();
}

}  // namespace lumi
