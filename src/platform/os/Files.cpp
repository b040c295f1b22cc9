// The parts of Files.hpp that are the same on every system, built on each system's own pieces.
#include "platform/os/Files.hpp"

namespace lumi {

bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  TOutputFile out(path, false);
  if (!out.Ok()) return false;
  const bool written = out.Write(data, size);
  return out.Close() && written;
}

TTempFolder::~TTempFolder() {
  for (const std::string& f : Files) DeleteFileIfExists(f);
  RemoveEmptyDirectory(Folder);
}

std::string TTempFolder::Add(const std::string& name) {
  Files.push_back(Folder + name);
  return Files.back();
}

}  // namespace lumi
