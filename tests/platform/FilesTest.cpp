#include <gtest/gtest.h>

#include <functional>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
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

// A folder takes the system's separator before a name, once; one the system already takes stays.
TEST(Files, AFolderEndsInOneSeparatorOfTheSystem) {
  struct Case {
    const char* folder;
    const char* ready;
  };
#ifdef _WIN32
  EXPECT_EQ(kPathSeparator, '\\');
  const Case cases[] = {
      {"C:\\users\\me\\wdemo", "C:\\users\\me\\wdemo\\"},
      {"C:\\users\\me\\wdemo\\", "C:\\users\\me\\wdemo\\"},
      {"C:/users/me/", "C:/users/me/"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"wdemo", "wdemo\\"},
      {"C:", "C:"},  // drive C's current folder, not its root
      {"", ""},
  };
#else
  EXPECT_EQ(kPathSeparator, '/');
  const Case cases[] = {
      {"/tmp/demo", "/tmp/demo/"},
      {"/tmp/demo/", "/tmp/demo/"},
      {"/", "/"},
      {"demo", "demo/"},
      {"odd\\", "odd\\/"},  // only '/' separates here: a backslash or a colon is part of a name
      {"C:", "C:/"},
      {"", ""},
  };
#endif
  for (const Case& c : cases) EXPECT_EQ(WithTrailingSeparator(c.folder), c.ready) << c.folder;
}

// The folders the program builds paths in end in the system's separator, also when the variable
// that names one leaves it off; on Windows none holds a '/'.
TEST(Files, TheProgramsFoldersEndInTheSystemsSeparator) {
  lumi::test::TempDir tmp;
  std::string bare = tmp.Path();
  bare.pop_back();
  lumi::test::ScopedEnv temp(lumi::test::kTempDirVariable, bare), data(lumi::test::kDataDirVariable, bare);
  const TTempFolder fresh("lumi-separator");
  for (const std::string& folder : {UserTempDir(), UserDataDir(), fresh.Folder}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), kPathSeparator) << folder;
    EXPECT_EQ(folder.rfind(bare, 0), 0u) << folder;
#ifdef _WIN32
    EXPECT_EQ(folder.find('/'), std::string::npos) << folder;
#endif
  }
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
// The settings file of a shared scene is rewritten by whoever saves it; the readers are others.
namespace {
struct stat StatOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Sets the umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : Saved(::umask(mask)) {}
  ~ScopedUmask() { ::umask(Saved); }

 private:
  mode_t Saved;
};
}  // namespace

TEST(AtomicWrite, ExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
  lumi::test::TempDir tmp;
  for (const mode_t mode : {mode_t(0644), mode_t(0640), mode_t(0600), mode_t(0664)}) {
    const std::string path = tmp.File("Forest-" + std::to_string(mode) + ".ini");
    lumi::test::WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const ino_t before = StatOf(path).st_ino;
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(lumi::test::ReadFile(path), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
    EXPECT_NE(StatOf(path).st_ino, before) << "replaced, not rewritten";
  }
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0644}}) {
    ScopedUmask umask(mask);
    const std::string path = tmp.File("new-" + std::to_string(mask) + ".ini");
    ASSERT_TRUE(WriteFileAtomically(path, "x"));
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << "umask " << std::oct << mask;
  }
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(tmp.Path())) names.push_back(e.Name);
  EXPECT_EQ(names.size(), 7u) << "no temporary left behind";
}

TEST(AtomicWrite, WritesThroughALinkToItsTarget) {
  lumi::test::TempDir tmp;
  ASSERT_EQ(::mkdir(tmp.File("shared").c_str(), 0755), 0);
  const std::string target = tmp.File("shared/Forest.ini"), link = tmp.File("Forest.ini");
  lumi::test::WriteFile(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // A relative link, resolved against the link's own folder, through a second link.
  ASSERT_EQ(::symlink("shared/Forest.ini", tmp.File("hop.ini").c_str()), 0);
  ASSERT_EQ(::symlink("hop.ini", link.c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
  EXPECT_TRUE(S_ISLNK(StatOf(tmp.File("hop.ini")).st_mode));
  EXPECT_EQ(lumi::test::ReadFile(target), "new");
  EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);

  // A link whose target is not there yet makes the target.
  const std::string dangling = tmp.File("Lake.ini");
  ASSERT_EQ(::symlink("shared/Lake.ini", dangling.c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(dangling, "made"));
  EXPECT_TRUE(S_ISLNK(StatOf(dangling).st_mode));
  EXPECT_EQ(lumi::test::ReadFile(tmp.File("shared/Lake.ini")), "made");

  // A folder at the name is no file to replace.
  EXPECT_FALSE(WriteFileAtomically(tmp.File("shared"), "x"));
  EXPECT_TRUE(DirectoryExists(tmp.File("shared")));
}

// Runs `write` as the user nobody when the test runs as root (who may write any folder), else as
// ourselves; true when it returned true.
bool WriteAsOrdinaryUser(const std::function<bool()>& write) {
  if (::geteuid() != 0) return write();
  const pid_t child = ::fork();
  if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && write() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AtomicWrite, AFolderThatTakesNoNewNamesRewritesTheFileInPlace) {
  lumi::test::TempDir tmp;
  ASSERT_EQ(::chmod(tmp.Path().c_str(), 0755), 0);
  const std::string folder = tmp.File("scenes"), path = folder + "/Forest.ini";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  lumi::test::WriteFile(path, "a longer old text");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const struct stat before = StatOf(path);

  EXPECT_TRUE(WriteAsOrdinaryUser([&] { return WriteFileAtomically(path, "new"); }));
  EXPECT_EQ(lumi::test::ReadFile(path), "new");
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  // A file that is not there cannot be made in such a folder.
  EXPECT_FALSE(WriteAsOrdinaryUser([&] { return WriteFileAtomically(folder + "/Lake.ini", "x"); }));
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

TEST(AtomicWrite, AnotherUsersFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  lumi::test::TempDir tmp;
  const std::string path = tmp.File("Forest.ini");
  lumi::test::WriteFile(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Root gives the new file back to its owner and replaces the old one.
  ASSERT_TRUE(WriteFileAtomically(path, "by root"));
  EXPECT_EQ(StatOf(path).st_uid, 65534u);
  EXPECT_EQ(StatOf(path).st_gid, 65534u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0644u);

  // A user who may write the file but not give a new one away rewrites it where it stands.
  ASSERT_EQ(::chmod(tmp.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  EXPECT_TRUE(WriteAsOrdinaryUser([&] { return WriteFileAtomically(path, "by nobody"); }));
  EXPECT_EQ(lumi::test::ReadFile(path), "by nobody");
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u);
}
#endif
