#pragma once
// The scene folder of a player hosted by XScreenSaver, which runs one player per monitor (and one
// for its settings preview) at the same time. Each unpacks into a folder of its own,
// <temp>/<scene>-<pid>/, leased by a lock held on <temp>/<scene>-<pid>.lock for as long as the
// player runs. A folder whose lease is free belongs to a player that died without cleaning up
// (SIGKILL); the next hosted start of the same scene removes it, files only, never through a link.
#include <memory>
#include <string>

#include "platform/os/InstanceLock.hpp"

namespace lumi {

class THostedSceneFolder {
 public:
  // Clears stale folders of `sceneName` in `tempDir` (ending in '/'), takes this process's lease
  // and creates the folder, private. Throws std::runtime_error when the folder cannot be made.
  THostedSceneFolder(const std::string& tempDir, const std::string& sceneName);
  // Gives the lease up; a folder still there then counts as stale.
  ~THostedSceneFolder();
  THostedSceneFolder(const THostedSceneFolder&) = delete;
  THostedSceneFolder& operator=(const THostedSceneFolder&) = delete;

  const std::string& Folder() const { return Path; }  // ends in kPathSeparator
  void Release();

 private:
  std::unique_ptr<TFileLock> Lease;
  std::string Path;
};

// Removes every folder of `sceneName` in `tempDir` whose lease no running player holds.
void RemoveStaleHostedFolders(const std::string& tempDir, const std::string& sceneName);

}  // namespace lumi
