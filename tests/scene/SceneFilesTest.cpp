/*
 * Unpacks scene containers that sit behind a few program bytes and checks the folder, the files
 * and the messages that TSceneFiles gives back. The fixture points the temporary folder variable
 * at Tmp, where scene folders appear, while Home holds the program files. A test writes a program,
 * lets a TSceneFiles unpack it and then looks at the disk; when that object goes out of scope, its
 * files and folder go with it. An empty Tmp at the end of a test therefore shows that nothing was
 * left behind.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/Files.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/SceneFiles.hpp"
#include "scene/SceneFolderName.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

// A packed player stand-in: a few bytes of program, then a scene with music and an object.
std::string WritePlayer(const std::string& path) {
  TContainerHeader header;
  header.Music = true;
  // The unpacked music keeps neither this folder nor this name: it comes out as music.ogg inside
  // the scene folder.
  header.MusicFile = "C:\\Media\\theme.ogg";
  // The two volumes differ, so a reader that swaps them fails the checks for 70 and 30.
  header.MusicVolume = 70;
  header.SoundVolume = 30;
  const auto container =
      WriteSceneContainer({{"ZRTemp.zrp", {'Z', 'R'}}, {"obj0.gif", {'G'}}, {"music.ogg", {'O'}}}, header);
  // The container starts at offset 3 here, so unpacking has to find it inside the file and not at
  // the first byte.
  test::WriteFile(path, "ELF" + std::string(container.begin(), container.end()));
  return path;
}

// Marker, count and (size, bytes) pairs, by hand.
std::string Container(const std::vector<std::string>& resources) {
  // Lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. The shift binds tighter than the
  // mask, so each round keeps one byte.
  auto le32 = [](size_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += char(uint32_t(v) >> (8 * i) & 0xFF);
    return s;
  };
  const auto marker = ShiftedResourceMarker();
  std::string s = std::string(marker.begin(), marker.end()) + le32(resources.size());
  for (const auto& r : resources) s += le32(r.size()) + r;
  return s;
}

class SceneFiles : public ::testing::Test {
 protected:
  // Order matters: members are built from top to bottom, so Tmp has its path before TmpDir reads
  // it, and TmpDir ends before the folder it names is destroyed.
  test::TempDir Tmp, Home;
  test::ScopedEnv TmpDir{test::kTempDirVariable, Tmp.Path()};
};

TEST_F(SceneFiles, EveryProgramNameButDotAndDotDotHasItsSceneFolder) {
  // Dots are harmless inside a longer name: "..scr" starts with two of them and is still an
  // ordinary file name.
  const char* names[] = {"Forest.scr",      "A..B.scr", "My..Forest.scr",    "Lake..v2.scr",
                         "My.Forest.scr",   "..scr",    "Forest Lake.scr", " spaced  out .scr",
                         "Forest..Lake.exe", "Forest"};
  const std::string pid = std::to_string(ProcessId());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string program = WritePlayer(Home.File(name));
    {
      // Both owners are alive at once on the same program. The process id keeps them apart: with
      // id 1234, "Forest.scr" gives the folders "Forest.scr" and "Forest.scr-1234".
      TSceneFiles own;
      own.UnpackForProgram(program, program);
      EXPECT_EQ(own.Folder(), Tmp.Path() + name + test::kSystemSeparator);
      EXPECT_EQ(own.ProjectPath(), own.Folder() + "ZRTemp.zrp");
      EXPECT_EQ(test::FolderEntries(own.Folder()),
                (std::vector<std::string>{"ZRHeader.dat", "ZRTemp.zrp", "music.ogg", "obj0.gif"}));

      TSceneFiles hosted;
      hosted.UnpackForHostedPlayer(program, program);
      EXPECT_EQ(hosted.Folder(), Tmp.Path() + name + "-" + pid + test::kSystemSeparator);
      EXPECT_EQ(test::ReadFile(hosted.ProjectPath()), "ZR");
    }
    // Both owners ended with the block above, so their folders must be gone before the next name
    // has its turn.
    EXPECT_TRUE(test::FolderEntries(Tmp.Path()).empty());
  }
}

TEST_F(SceneFiles, DotDotAndNoNameAtAllHaveNone) {
  // The scene itself is a good one, so the refusals below can only come from the program's name.
  const std::string scene = WritePlayer(Home.File("Forest.scr"));
  // Path() ends with a separator, so the third entry has nothing after its last separator: an
  // empty name.
  for (const std::string& program : {Home.Path() + "..", Home.Path() + ".", Home.Path()}) {
    SCOPED_TRACE(program);
    std::vector<std::string> told;
    TSceneFiles files;
    // Collects the folders announced. The list staying empty shows that the refusal comes before a
    // folder is chosen.
    files.FolderChosen = [&](const std::string& folder) { told.push_back(folder); };
    EXPECT_THROW(files.UnpackForProgram(scene, program), std::runtime_error);
    EXPECT_THROW(files.UnpackForHostedPlayer(scene, program), std::runtime_error);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(files.Folder(), "");
    EXPECT_TRUE(files.Remove());
  }
  EXPECT_TRUE(test::FolderEntries(Tmp.Path()).empty());
  // A name that still carries a separator is refused as well.
  for (std::string_view name : {std::string_view("a/b"), std::string_view("a\\b"), std::string_view("a\0b", 3)})
    EXPECT_FALSE(IsSceneFolderName(name)) << name;
}

// Follows one owner through its life: unpack, delete single files, a removal that a foreign file
// blocks, a second unpacking, and the end of the owner. The folder's path is kept outside the
// block so that it can still be checked afterwards.
TEST_F(SceneFiles, OwnsWhatItUnpackedUntilItGoes) {
  const std::string program = WritePlayer(Home.File("Harbour.scr"));
  std::string folder;
  {
    TSceneFiles files;
    // Starts false, so a callback that never runs fails the test too.
    bool emptyWhenTold = false;
    files.FolderChosen = [&](const std::string& chosen) {
      folder = chosen;
      emptyWhenTold = test::FolderEntries(chosen).empty();
    };
    files.UnpackForProgram(program, program);
    EXPECT_EQ(folder, files.Folder());
    EXPECT_TRUE(emptyWhenTold);
    // Files() gives the order of writing, the header first and then the container's order, whereas
    // FolderEntries is compared with a sorted list.
    EXPECT_EQ(files.Files(), (std::vector<std::string>{folder + "ZRHeader.dat", folder + "ZRTemp.zrp",
                                                       folder + "obj0.gif", folder + "music.ogg"}));
    EXPECT_TRUE(files.Music());
    EXPECT_EQ(files.MusicPath(), folder + "music.ogg");
    EXPECT_EQ(files.MusicVolume(), 70);
    EXPECT_EQ(files.SoundVolume(), 30);
    EXPECT_EQ(files.Error(), "");
#ifndef _WIN32
    struct stat st{};
    // lstat looks at the entry itself and would not follow a link. The mask drops the file type
    // bits and leaves the permissions: the owner only.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif

    // Only its own files go early; a name in the folder that it did not write stays.
    test::WriteFile(folder + "sound0.wav", "not ours");
    files.DeleteOwnFile(folder + "sound0.wav");
    files.DeleteOwnFile(folder + "ZRTemp.zrp");
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::string>{"ZRHeader.dat", "music.ogg", "obj0.gif",
                                                                     "sound0.wav"}));
    // A folder that holds what it did not write stays, and says so once.
    EXPECT_FALSE(files.Remove());
    // The refused removal still deleted the owner's remaining files. After it the owner has
    // nothing left to remove, which is why the next call returns true although the folder is still
    // there.
    EXPECT_EQ(files.RemoveError(), "Unable to remove the scene folder " + folder + " (it is not empty)");
    EXPECT_EQ(test::FolderEntries(folder), std::vector<std::string>{"sound0.wav"});
    EXPECT_TRUE(files.Remove());
    // Has to go before the next unpacking: with it the folder would hold five entries, and the
    // owner's end could not remove it.
    DeleteFileIfExists(folder + "sound0.wav");

    // A second unpacking into the same folder, taken away by the owner's end.
    files.UnpackForProgram(program, program);
    EXPECT_EQ(test::FolderEntries(folder).size(), 4u);
  }
  EXPECT_FALSE(DirectoryExists(folder));
  EXPECT_TRUE(test::FolderEntries(Tmp.Path()).empty());
}

// Symlinks need privileges on Windows.
#ifndef _WIN32
TEST_F(SceneFiles, ASceneFolderThatIsALinkIsRefused) {
  const std::string program = WritePlayer(Home.File("dir.scr"));
  // The link has the exact name the scene folder would get and leads to Home. Unpacking through it
  // would put ZRHeader.dat there, which the last check rules out.
  ASSERT_EQ(::symlink(Home.Path().c_str(), (Tmp.Path() + "dir.scr").c_str()), 0);
  TSceneFiles files;
  EXPECT_THROW(files.UnpackForProgram(program, program), std::runtime_error);
  EXPECT_FALSE(FileExists(Home.File("ZRHeader.dat")));
}
#endif

TEST_F(SceneFiles, SaysWhyTheSceneDoesNotLoad) {
  const std::string program = Home.File("Why.scr");
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
    std::string want;
  } cases[] = {
      {"a project that fails", WriteSceneContainer({{"ZRTemp.zrp", {1}}}, {}),
       "the scene does not load: Incorrect Project File!"},
      {"no project", WriteSceneContainer({}, {}), "the scene does not load: the file carries no project"},
      {"no container", {}, "the scene does not load: the file carries no project"},
  };
  for (const auto& c : cases) {
    test::WriteFile(program, "ELF" + std::string(c.container.begin(), c.container.end()));
    TSceneFiles files;
    files.UnpackForProgram(program, program);
    // The text passed in stands for the project loader's message. It is used only where a project
    // was unpacked; the other two cases give their own reason instead.
    EXPECT_EQ(files.LoadError("Incorrect Project File!"), c.want) << c.what;
  }
  // Stopped while unpacking: nothing stays, and the reason is the stop.
  WritePlayer(program);
  // Declared before the owner that holds its address, so it outlives it. It is already true when
  // unpacking starts.
  const std::atomic<bool> stop{true};
  TSceneFiles files;
  files.Stop = &stop;
  files.UnpackFresh(program, "lumiscape-test");
  EXPECT_EQ(files.Error(), kUnpackStopped);
  EXPECT_TRUE(files.Files().empty());
  EXPECT_EQ(files.LoadError("unused"), std::string("the scene does not load: ") + kUnpackStopped);
  EXPECT_TRUE(files.Remove());
  EXPECT_TRUE(test::FolderEntries(Tmp.Path()).empty());
}

TEST_F(SceneFiles, TheProjectAloneWhateverTheHeaderCallsIt) {
  const std::string program = Home.File("Inspect.scr");
  // A header that gives the project a name no file may have.
  test::WriteFile(program, "ELF" + Container({"[Header]\r\nResCount=2\r\nRes1=../p.zrp\r\n", "zrp"}));
  {
    TSceneFiles files;
    EXPECT_TRUE(files.UnpackProjectOnly(program, "lumiscape-inspect"));
    EXPECT_EQ(files.ProjectPath(), files.Folder() + "project.zrp");
    // rfind with position 0 tests the start of the path only, which leaves the rest of the
    // folder's name open.
    EXPECT_EQ(files.Folder().rfind(Tmp.Path() + "lumiscape-inspect-", 0), 0u) << files.Folder();
    EXPECT_EQ(test::ReadFile(files.ProjectPath()), "zrp");
    EXPECT_EQ(files.Files(), std::vector<std::string>{files.ProjectPath()});
  }
  // Cut short: the bytes there are, and false.
  std::string cut = test::ReadFile(program);
  // Takes the last byte of "zrp" while its size field still says 3, so two bytes are there to be
  // written.
  cut.pop_back();
  test::WriteFile(program, cut);
  {
    TSceneFiles files;
    EXPECT_FALSE(files.UnpackProjectOnly(program, "lumiscape-inspect"));
    EXPECT_EQ(test::ReadFile(files.ProjectPath()), "zr");
  }
  EXPECT_TRUE(test::FolderEntries(Tmp.Path()).empty());
}

}  // namespace
}  // namespace lumi
