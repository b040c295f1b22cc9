// lumiscape-tool pack: a scene description (INI) -> project file, or the player with the scene's
// container appended.
//
// The description is read as src/studio/SceneReader.hpp tells.
#include <cstdio>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/CommandLine.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/uProjectExtractor.hpp"
#include "studio/SceneReader.hpp"

namespace lumi::tool {
namespace {

struct TPackOptions {
  std::string Out, Player;
  bool ProjectOnly = false;
};

TOptionTable PackOptionTable(TPackOptions& o) {
  return TOptionTable({
      {{"-o"}, "OUT", "the file to write", [&o](const std::string& v) { o.Out = v; }, true},
      {{"--player"}, "PATH", "the player to append the scene to (default: lumiscape beside this tool)",
       [&o](const std::string& v) { o.Player = v; }},
      {{"--project-only"}, "", "write the project file alone", [&o](const std::string&) { o.ProjectOnly = true; }},
  });
}

std::string Usage() {
  TPackOptions o;
  return "SCENE.ini " + PackOptionTable(o).Synopsis();
}

std::string Help() {
  TPackOptions o;
  return PackOptionTable(o).Help();
}

int RunPack(const std::vector<std::string>& args) {
  TPackOptions o;
  std::vector<std::string> scenes;
  try {
    scenes = PackOptionTable(o).Parse(args);
    if (scenes.size() != 1) throw EOptionError(scenes.empty() ? "no scene description given" : "unexpected argument '" + scenes[1] + "'");
  } catch (const EOptionError& e) {
    std::fprintf(stderr, "lumiscape-tool pack: %s\nusage: lumiscape-tool pack %s\n", e.what(), Usage().c_str());
    return 2;
  }
  const std::string& scene = scenes[0];
  const std::string& out = o.Out;
  const bool projectOnly = o.ProjectOnly;
  std::string player = o.Player;

  TReadScene p = ReadScene(TSceneSource::FromFile(scene), ExtractFileName(out));
  auto project = WriteProjectFile(p.Project);
  std::string bytes;
  if (projectOnly) {
    bytes.assign(project.begin(), project.end());
  } else {
    if (player.empty()) {
      // The player beside the tool: "lumiscape", or "lumiscape.exe" on Windows.
      player = ExtractFilePath(SelfExePath()) + "lumiscape";
      if (!FileExists(player) && FileExists(player + ".exe")) player += ".exe";
    }
    auto playerBytes = ReadFileBytes(player);
    if (!playerBytes) throw std::runtime_error("cannot read the player " + player + " (use --player PATH)");
    int64_t offset = 0;
    int32_t count = 0;
    if (FindResourceBlock(player, offset, count))
      throw std::runtime_error("the player " + player + " already carries a scene");
    std::vector<TContainerResource> resources;
    resources.push_back({"ZRTemp.zrp", std::move(project)});
    for (auto& m : p.Media) resources.push_back(std::move(m));
    auto container = WriteSceneContainer(resources, p.Header);
    bytes.assign(playerBytes->begin(), playerBytes->end());
    bytes.append(container.begin(), container.end());
  }
  if (!WriteFileAtomically(out, bytes)) throw std::runtime_error("cannot write " + out);
  // A scene is for others to run; a project file for others to read.
  if (!SetFileRunnable(out, !projectOnly)) throw std::runtime_error("cannot set the mode of " + out);
  std::printf("%s\n", out.c_str());
  return 0;
}

TToolCommandRegistrar reg{{"pack", &Usage, &Help, &RunPack}};

}  // namespace
}  // namespace lumi::tool
