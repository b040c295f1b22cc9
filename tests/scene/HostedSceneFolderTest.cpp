#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/Files.hpp"
#include "platform/os/InstanceLock.hpp"
#include "scene/HostedSceneFolder.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

using test::FolderEntries;
using test::TempDir;
using test::WriteFile;

void MakeFolder(const std::string& path, const std::string& file) {
  std::filesystem::create_directory(path);
  WriteFile(path + "/" + file, "x");
}

TEST(HostedSceneFolder, AStartClearsTheFoldersOfDeadPlayersOnly) {
  TempDir tmp, outside;
  const std::string t = tmp.Path();
  // A running player: its lease is held (here by this process, through a lock of its own).
  MakeFolder(t + "Forest.scr-111", "obj0.gif");
  TFileLock live(t + "Forest.scr-111.lock");
  ASSERT_EQ(live.State(), TFileLock::TState::Held);
  // Killed players: a lease nobody holds, and a folder whose lease is gone.
  MakeFolder(t + "Forest.scr-222", "sound0.wav");
  WriteFile(t + "Forest.scr-222.lock", "");
  MakeFolder(t + "Forest.scr-333", "music.wav");
  // Planted: a link in a dead player's place must not be followed into.
  WriteFile(outside.File("keep"), "mine");
  std::filesystem::create_directory_symlink(outside.Path(), t + "Forest.scr-444");
  // Not ours: other scenes, the own-window player's folder, names that only look alike.
  MakeFolder(t + "Lake.scr-555", "a");
  MakeFolder(t + "Forest.scr", "b");
  MakeFolder(t + "Forest.scr-12x", "c");

  THostedSceneFolder folder(t, "Forest.scr");
  const std::string own = "Forest.scr-" + std::to_string(ProcessId());
  EXPECT_EQ(folder.Folder(), t + own + test::kSystemSeparator);
  std::vector<std::string> want = {"Forest.scr", "Forest.scr-111", "Forest.scr-111.lock", "Forest.scr-12x",
                                   own, own + ".lock", "Lake.scr-555"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(FolderEntries(t), want);
  EXPECT_EQ(test::ReadFile(outside.File("keep")), "mine");
  EXPECT_EQ(FolderEntries(t + "Forest.scr-111"), std::vector<std::string>{"obj0.gif"});

  // The lease goes with the folder; a folder left then counts as stale for the next start.
  WriteFile(folder.Folder() + "left", "x");
  folder.Release();
  EXPECT_FALSE(FileExists(t + own + ".lock"));
  RemoveStaleHostedFolders(t, "Forest.scr");
  EXPECT_FALSE(DirectoryExists(t + own));
  EXPECT_TRUE(DirectoryExists(t + "Forest.scr-111"));
}

}  // namespace
}  // namespace lumi
