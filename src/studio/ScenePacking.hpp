#pragma once
// Packing a scene description: the project file alone, or a player with the scene's container
// appended. `lumiscape-tool pack` and the studio's export both pack through it, in process.
#include <string>
#include <vector>

#include "studio/SceneReader.hpp"

namespace lumi {

struct TPackTarget {
  std::string Player;        // the player the container is appended to
  bool ProjectOnly = false;  // the project file alone; no player
};

// The bytes of the packed file for `outName` (the build settings of a description without them
// are made from it). Throws std::runtime_error naming the cause: the description (as ReadScene),
// a player that cannot be read or already carries a scene.
std::vector<uint8_t> PackedScene(const TSceneSource& source, const std::string& outName, const TPackTarget& target);

// Writes PackedScene to `out` atomically, a scene with a program's mode, a project file with a
// document's. Throws std::runtime_error naming the cause; nothing is left at `out` then.
void PackScene(const TSceneSource& source, const std::string& out, const TPackTarget& target);

}  // namespace lumi
