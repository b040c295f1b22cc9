#include "app/ProgramPath.hpp"

#include "platform/os/Files.hpp"

namespace lumi {

std::string ProgramPathFromArgv0(const std::string& argv0, const char* pathEnv, const std::string& fallback) {
  if (argv0.empty()) return fallback;
  if (argv0.find('/') != std::string::npos) return argv0;
  const std::string path = pathEnv ? pathEnv : "";
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    if (FileExists(dir + argv0)) return dir + argv0;
    if (end == std::string::npos) return fallback;
    start = end + 1;
  }
}

}  // namespace lumi
