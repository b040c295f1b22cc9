// lumiscape-tool pack: a scene description (INI) -> project file, or the player with the scene's
// container appended.
//
// The description is read as src/studio/SceneReader.hpp tells and packed by
// src/studio/ScenePacking.hpp, as the studio's export packs it.
#include <cstdio>
#include <stdexcept>

#include "ToolCommand.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/CommandLine.hpp"
#include "studio/ScenePacking.hpp"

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
  TPackTarget target{o.Player, o.ProjectOnly};
  if (!target.ProjectOnly && target.Player.empty()) {
    // The player beside the tool: "lumiscape", or "lumiscape.exe" on Windows.
    target.Player = ExtractFilePath(SelfExePath()) + "lumiscape";
    if (!FileExists(target.Player) && FileExists(target.Player + ".exe")) target.Player += ".exe";
    if (!FileExists(target.Player)) throw std::runtime_error("cannot read the player " + target.Player + " (use --player PATH)");
  }
  PackScene(TSceneSource::FromFile(scenes[0]), o.Out, target);
  std::printf("%s\n", o.Out.c_str());
  return 0;
}

TToolCommandRegistrar reg{{"pack", &Usage, &Help, &RunPack}};

}  // namespace
}  // namespace lumi::tool
