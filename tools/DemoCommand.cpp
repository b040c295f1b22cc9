// lumiscape-tool demo DIR: writes the procedurally generated demo scene, ready for `pack`.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommand.hpp"
#include "demo/DemoScene.hpp"

namespace lumi::tool {

namespace {

// Takes exactly one folder name, not empty and not starting with '-', has WriteDemoScene fill that
// folder, then lists the returned paths on stdout, one per line. Exits with 2 for wrong arguments,
// 1 when no path comes back, otherwise 0.
int RunDemo(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: lumiscape-tool demo DIR\n");
    return 2;
  }
  std::string error;
  const std::vector<std::string> written = demo::WriteDemoScene(args[0], &error);
  if (written.empty()) {
    std::fprintf(stderr, "lumiscape-tool demo: %s\n", error.c_str());
    return 1;
  }
  for (const auto& path : written) std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace

static TToolCommandRegistrar reg{{"demo", [] { return std::string("DIR"); }, nullptr, &RunDemo}};

}  // namespace lumi::tool
