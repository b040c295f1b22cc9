/*
 * Rebuilds the path a shell would have found the program at, walking the search list from left to
 * right until a file exists.
 */
#include "app/ProgramPath.hpp"

#include <string_view>

#include "platform/os/Files.hpp"

namespace lumi {

namespace {
// `name` in the folder of one $PATH entry; an empty entry is the current folder.
std::string FileInPathEntry(std::string_view entry, const std::string& name) {
  std::string file(entry.empty() ? std::string_view("./") : entry);
  if (file.back() != '/') file += '/';
  return file + name;
}
}  // namespace

std::string ProgramPathFromArgv0(const std::string& argv0, const char* pathEnv, const std::string& fallback) {
  if (argv0.empty()) return fallback;
  if (argv0.find('/') != std::string::npos) return argv0;
  // A null list becomes an empty one, which still yields one entry: for "p" that tries "./p"
  // before the fallback.
  const std::string_view path = pathEnv ? pathEnv : "";
  size_t start = 0;
  for (;;) {
    // "/usr/bin::/opt" with "p" tries "/usr/bin/p", "./p", "/opt/p"; the last entry has no colon
    // after it.
    const size_t end = path.find(':', start);
    const std::string file = FileInPathEntry(path.substr(start, end == std::string_view::npos ? end : end - start), argv0);
    if (FileExists(file)) return file;
    if (end == std::string_view::npos) return fallback;
    start = end + 1;
  }
}

}  // namespace lumi
