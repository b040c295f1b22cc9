// lumiscape-tool: authoring and inspection of scenes (pack, describe, inspect, unpack, render, demo).
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "platform/TextCodec.hpp"
#include "platform/os/Files.hpp"

namespace lumi::tool {

namespace {
// The list is a function-local static, built on first call, so a registrar running during static
// initialisation finds it ready whatever the order of the translation units.
std::vector<TToolCommand>& Registry() {
  static std::vector<TToolCommand> commands;
  return commands;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: lumiscape-tool <command> [arguments]\n\ncommands:\n");
  for (const auto& c : Registry()) std::fprintf(out, "  %s %s\n", c.Name, c.Usage().c_str());
}
}  // namespace

TToolCommandRegistrar::TToolCommandRegistrar(const TToolCommand& command) { Registry().push_back(command); }
const std::vector<TToolCommand>& ToolCommands() { return Registry(); }

// FileExists is asked only after CreateFolder fails, to choose the message. The result ends in a
// separator, so a file name can be appended directly.
std::string PrepareOutputFolder(std::string dir) {
  if (!CreateFolder(dir)) throw std::runtime_error(FileExists(dir) ? dir + " is not a folder" : "cannot create " + dir);
  return WithTrailingSeparator(dir);
}

// Escapes the pieces between separators one by one, so the separators themselves never pass
// through EscapeControlBytes.
std::string PrintablePath(const std::string& path) {
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = path.find(kPathSeparator, start);
    // After a trailing separator, start equals the path's size, which substr accepts and answers
    // with an empty piece.
    out += EscapeControlBytes(std::string_view(path).substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return out;
    out += kPathSeparator;
    start = end + 1;
  }
}

}  // namespace lumi::tool

int main(int argc, char** argv) {
  using namespace lumi::tool;
  // The argc test comes first because argv[1] is no usable string without a command.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : ToolCommands()) {
    if (std::strcmp(c.Name, argv[1]) != 0) continue;
    // Help counts only as the sole argument; otherwise the command's Run receives it.
    if (argc == 3 && (!std::strcmp(argv[2], "--help") || !std::strcmp(argv[2], "-h"))) {
      std::printf("usage: lumiscape-tool %s %s\n", c.Name, c.Usage().c_str());
      if (c.Help) std::printf("\noptions:\n%s", c.Help().c_str());
      return 0;
    }
    try {
      return c.Run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumiscape-tool %s: %s\n", c.Name, e.what());
      return 1;
    }
  }
  // Reached only when no name matched, since a match returns from the loop.
  std::fprintf(stderr, "lumiscape-tool: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
