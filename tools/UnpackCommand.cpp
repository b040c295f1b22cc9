// lumiscape-tool unpack: every resource of a container under its header name into a folder, with
// the player's name rules (plain file names only; nothing is written outside the folder).

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi::tool {
namespace {

int Usage() {
  std::fprintf(stderr, "usage: lumiscape-tool unpack FILE -o DIR\n");
  return 2;
}

int RunUnpack(const std::vector<std::string>& args) {
  std::string file, dir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      dir = args[++i];
    else if (file.empty() && !args[i].empty() && args[i][0] != '-')
      file = args[i];
    else
      return Usage();
  }
  if (file.empty() || dir.empty()) return Usage();
  if (!FileExists(file)) throw std::runtime_error("cannot read " + file);
  int64_t offset = 0;
  int32_t count = 0;
  if (!FindResourceBlock(file, offset, count)) throw std::runtime_error(file + " carries no resource container");
  dir = PrepareOutputFolder(dir);

  TUnpackedScene scene = UnpackSceneTo(file, dir);
  for (const auto& n : scene.SkippedNames)
    std::fprintf(stderr, "lumiscape-tool unpack: skipped the resource name '%s': not a plain file name\n", n.c_str());
  for (const auto& p : scene.ResourcePaths) std::printf("%s\n", p.c_str());
  return 0;
}

TToolCommandRegistrar reg{{"unpack", "FILE -o DIR", &RunUnpack}};

}  // namespace
}  // namespace lumi::tool
