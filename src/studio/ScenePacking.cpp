/*
 * Builds a packed scene in memory as the player's bytes followed by a container with the project
 * and its media, or as the project alone, then writes it out and sets its mode.
 */
#include "studio/ScenePacking.hpp"

#include <stdexcept>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi {

std::vector<uint8_t> PackedScene(const TSceneSource& source, const std::string& outName, const TPackTarget& target) {
  TReadScene scene = ReadScene(source, outName);
  std::vector<uint8_t> project = WriteProjectFile(scene.Project);
  // Returns before the player is read, so a project file needs no valid Player.
  if (target.ProjectOnly) return project;
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(target.Player);
  if (!bytes) throw std::runtime_error("cannot read the player " + target.Player);
  int64_t offset = 0;
  int32_t count = 0;
  // Checked before appending, so the result never holds a second scene behind the first.
  if (FindResourceBlock(target.Player, offset, count))
    throw std::runtime_error("the player " + target.Player + " already carries a scene");
  std::vector<TContainerResource> resources;
  resources.push_back({"ZRTemp.zrp", std::move(project)});
  for (TContainerResource& medium : scene.Media) resources.push_back(std::move(medium));
  const std::vector<uint8_t> container = WriteSceneContainer(resources, scene.Header);
  bytes->insert(bytes->end(), container.begin(), container.end());
  // The vector sits inside an optional, so a plain return would copy it.
  return std::move(*bytes);
}

void PackScene(const TSceneSource& source, const std::string& out, const TPackTarget& target) {
  // Everything is built before out is touched, so a scene or player that fails to read leaves it
  // alone.
  const std::vector<uint8_t> bytes = PackedScene(source, ExtractFileName(out), target);
  if (!WriteFileAtomically(out, std::string(bytes.begin(), bytes.end()))) throw std::runtime_error("cannot write " + out);
  // A scene is for others to run; a project file for others to read.
  if (!SetFileRunnable(out, !target.ProjectOnly)) {
    DeleteFileIfExists(out);
    throw std::runtime_error("cannot set the mode of " + out);
  }
}

}  // namespace lumi
