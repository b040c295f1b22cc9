#include "scene/HostedSceneFolder.hpp"

#include <map>
#include <stdexcept>

#include "platform/os/Files.hpp"
#include "scene/SceneFolderName.hpp"

namespace lumi {

namespace {
constexpr char kLeaseExtension[] = ".lock";

// "<scene>-<digits>" -> true, with `stem` the name without a lease extension.
bool IsHostedName(const std::string& name, const std::string& sceneName, std::string& stem) {
  stem = name;
  if (stem.size() > sizeof kLeaseExtension - 1 &&
      stem.compare(stem.size() - (sizeof kLeaseExtension - 1), std::string::npos, kLeaseExtension) == 0)
    stem.resize(stem.size() - (sizeof kLeaseExtension - 1));
  const std::string prefix = sceneName + "-";
  if (stem.size() <= prefix.size() || stem.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < stem.size(); ++i)
    if (stem[i] < '0' || stem[i] > '9') return false;
  return true;
}
}  // namespace

void RemoveStaleHostedFolders(const std::string& tempDir, const std::string& sceneName) {
  // Per hosted name: whether a lease file and a folder (or anything else of that name) are there.
  std::map<std::string, std::pair<bool, bool>> found;
  for (const TFolderEntry& e : ListFolder(tempDir)) {
    std::string stem;
    if (!IsHostedName(e.Name, sceneName, stem)) continue;
    if (e.Name != stem)
      found[stem].first = e.Kind == TFolderEntry::TKind::File;
    else
      found[stem].second = true;
  }
  for (const auto& [stem, parts] : found) {
    const auto& [hasLease, hasFolder] = parts;
    if (hasLease) {
      TFileLock probe(tempDir + stem + kLeaseExtension);
      if (probe.State() != TFileLock::TState::Held) continue;  // its player runs
      if (hasFolder) RemoveFlatFolder(tempDir + stem);
      probe.RemoveAndRelease();
    } else if (hasFolder) {
      // A lease is taken before its folder is made: a folder without one is left over.
      RemoveFlatFolder(tempDir + stem);
    }
  }
}

THostedSceneFolder::THostedSceneFolder(const std::string& tempDir, const std::string& sceneName) {
  const std::string stem = sceneName + "-" + std::to_string(ProcessId());
  if (!IsSceneFolderName(sceneName))
    throw std::runtime_error("Unable to create the scene folder for " + sceneName);
  RemoveStaleHostedFolders(tempDir, sceneName);
  Lease = std::make_unique<TFileLock>(tempDir + stem + kLeaseExtension);
  Path = WithTrailingSeparator(tempDir + stem);
  EnsurePrivateDirectory(Path);
}

THostedSceneFolder::~THostedSceneFolder() { Release(); }

void THostedSceneFolder::Release() {
  if (Lease) Lease->RemoveAndRelease();
  Lease.reset();
}

}  // namespace lumi
