#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "support/TempDir.hpp"

using namespace lumi;

TEST(FileNames, WindowsAuthoredPaths) {
  struct {
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"D:\\x\\bell.wav", "bell.wav", ".wav"}, {"E:\\p\\cat.gif", "cat.gif", ".gif"}, {"C:music", "music", ""},
      {"/tmp/a.b/c", "c", ""},                 {"D:\\dir.v2\\noext", "noext", ""},   {"x.tar.gz", "x.tar.gz", ".gz"},
      {"", "", ""},                            {"C:\\a\\.hidden", ".hidden", ".hidden"},
  };
  for (auto c : cases) {
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(ExtractFilePath("C:\\T\\scene.scr"), "C:\\T\\");
}

TEST(FileNames, PlainNamesOnly) {
  for (const char* ok : {"obj0.gif", "ZRHeader.dat", "music", "a b.wav"}) EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(FileNames, StandAloneNameIsAnyCaseOfExe) {
  for (const char* exe : {"Forest.exe", "/a/Forest.EXE", "C:\\S\\Forest.Exe", ".exe"}) EXPECT_TRUE(IsStandAloneName(exe)) << exe;
  for (const char* other : {"Forest.scr", "Forest.exe.scr", "/a.exe/Forest", "Forest.exe ", "Forestexe"})
    EXPECT_FALSE(IsStandAloneName(other)) << other;
}

// POSIX modes and symlinks; Windows has neither in this form.
#ifndef _WIN32
TEST(Files, PrivateDirectoryRefusesSymlinksAndFixesMode) {
  lumi::test::TempDir tmp;
  std::string dir = tmp.File("scene.scr");
  EnsurePrivateDirectory(dir);
  struct stat st{};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(dir.c_str(), 0755);
  EnsurePrivateDirectory(dir + "/");
  ::lstat(dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string link = tmp.File("link.scr");
  ASSERT_EQ(::symlink(dir.c_str(), link.c_str()), 0);
  EXPECT_THROW(EnsurePrivateDirectory(link), std::runtime_error);
}

TEST(Files, CreateDoesNotFollowSymlinks) {
  lumi::test::TempDir tmp;
  std::string target = tmp.File("target");
  lumi::test::WriteFile(target, "keep");
  ASSERT_EQ(::symlink(target.c_str(), tmp.File("obj0.gif").c_str()), 0);
  EXPECT_FALSE(WriteFileBytes(tmp.File("obj0.gif"), "evil", 4));
  EXPECT_EQ(lumi::test::ReadFile(target), "keep");
  EXPECT_TRUE(WriteFileBytes(tmp.File("plain"), "ok", 2));
  EXPECT_EQ(lumi::test::ReadFile(tmp.File("plain")), "ok");
}

TEST(Files, RemoveFlatFolderLeavesOtherUsersFolders) {
  lumi::test::TempDir tmp;
  const std::string mine = tmp.File("mine"), theirs = tmp.File("theirs");
  ASSERT_EQ(::mkdir(mine.c_str(), 0700), 0);
  lumi::test::WriteFile(mine + "/a", "x");
  EXPECT_TRUE(RemoveFlatFolder(mine));
  EXPECT_FALSE(DirectoryExists(mine));
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
  ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
  lumi::test::WriteFile(theirs + "/planted", "keep");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(RemoveFlatFolder(theirs));
  EXPECT_EQ(lumi::test::ReadFile(theirs + "/planted"), "keep");
}
#endif
