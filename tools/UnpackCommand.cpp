// lumiscape-tool unpack: every resource of a container under its header name into a folder, with
// the player's name rules (plain file names only; nothing is written outside the folder).

#include <cstdio>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "platform/CommandLine.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "platform/TextCodec.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi::tool {
namespace {

// Checks the command line and the input file first, then prepares the folder and unpacks, listing
// written paths on standard output and problems on standard error. One option table serves
// parsing, synopsis and help, so the three stay in step. It stores the folder through a reference,
// so the caller's string must outlive the table.
TOptionTable UnpackOptionTable(std::string& dir) {
  return TOptionTable({{{"-o"}, "DIR", "the folder to write into (created when missing)",
                        [&dir](const std::string& v) { dir = v; }, true}});
}

std::string Usage() {
  // Only gives the table something to bind to; nothing is parsed here.
  std::string dir;
  return "FILE " + UnpackOptionTable(dir).Synopsis();
}

std::string Help() {
  std::string dir;
  return UnpackOptionTable(dir).Help();
}

int RunUnpack(const std::vector<std::string>& args) {
  std::string file, dir;
  try {
    const auto files = UnpackOptionTable(dir).Parse(args);
    // Past the empty case there are at least two entries, so files[1] exists: for "a b" the
    // message names b.
    if (files.size() != 1) throw EOptionError(files.empty() ? "no file given" : "unexpected argument '" + files[1] + "'");
    file = files[0];
  } catch (const EOptionError& e) {
    std::fprintf(stderr, "lumiscape-tool unpack: %s\nusage: lumiscape-tool unpack %s\n", e.what(), Usage().c_str());
    return 2;
  }
  if (!FileExists(file)) throw std::runtime_error("cannot read " + file);
  int64_t offset = 0;
  int32_t count = 0;
  // Tested before the folder is prepared, so a file without a container leaves no new folder
  // behind.
  if (!FindResourceBlock(file, offset, count)) throw std::runtime_error(file + " carries no resource container");
  dir = PrepareOutputFolder(dir);

  TUnpackedScene scene = UnpackSceneTo(file, dir);
  if (!scene.Error.empty()) {
    std::fprintf(stderr, "lumiscape-tool unpack: %s: %s\n", PrintablePath(file).c_str(), scene.Error.c_str());
    return 1;
  }
  // Names come from the file: printed with their control bytes escaped.
  for (const auto& n : scene.SkippedNames)
    std::fprintf(stderr, "lumiscape-tool unpack: skipped the resource name '%s': not a plain file name\n",
                 EscapeControlBytes(n).c_str());
  for (const auto& p : scene.FailedNames)
    std::fprintf(stderr, "lumiscape-tool unpack: cannot create '%s'\n", PrintablePath(p).c_str());
  for (const auto& p : scene.ResourcePaths) std::printf("%s\n", PrintablePath(p).c_str());
  // Skipped names alone still give 0; a single failed name gives 1, even when other resources were
  // written.
  return scene.FailedNames.empty() ? 0 : 1;
}

TToolCommandRegistrar reg{{"unpack", &Usage, &Help, &RunUnpack}};

}  // namespace
}  // namespace lumi::tool
