// lumiscape-tool describe: the inverse of pack. A file holding a scene -> DIR/scene.ini and the
// media beside it, ready for pack.
#include <cstdio>

#include "ToolCommand.hpp"
#include "platform/CommandLine.hpp"
#include "platform/TextCodec.hpp"
#include "studio/SceneDescriber.hpp"

namespace lumi::tool {
namespace {

TOptionTable DescribeOptionTable(std::string& dir) {
  return TOptionTable({{{"-o"}, "DIR", "the folder to write scene.ini and the media into (created when missing)",
                        [&dir](const std::string& v) { dir = v; }, true}});
}

std::string Usage() {
  std::string dir;
  return "SCENE " + DescribeOptionTable(dir).Synopsis();
}

std::string Help() {
  std::string dir;
  return DescribeOptionTable(dir).Help();
}

int RunDescribe(const std::vector<std::string>& args) {
  std::string file, dir;
  try {
    const auto files = DescribeOptionTable(dir).Parse(args);
    if (files.size() != 1) throw EOptionError(files.empty() ? "no scene given" : "unexpected argument '" + files[1] + "'");
    file = files[0];
  } catch (const EOptionError& e) {
    std::fprintf(stderr, "lumiscape-tool describe: %s\nusage: lumiscape-tool describe %s\n", e.what(), Usage().c_str());
    return 2;
  }
  // Read whole before anything is written: a scene that cannot be described leaves DIR alone.
  TSceneDescription d = DescribeScene(file);
  dir = PrepareOutputFolder(dir);
  WriteDescriptionFolder(d, dir);
  for (const auto& note : d.RenamedNotes)
    std::fprintf(stderr, "lumiscape-tool describe: renamed %s\n", EscapeControlBytes(note).c_str());
  std::printf("%s%s\n", PrintablePath(dir).c_str(), kDescriptionFileName);
  return 0;
}

TToolCommandRegistrar reg{{"describe", &Usage, &Help, &RunDescribe}};

}  // namespace
}  // namespace lumi::tool
