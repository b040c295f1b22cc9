/*
 * Checks how the resource container appended to a scene program is found, unpacked and written.
 * The helpers lay out containers by hand as marker, count and sized resources, where resource 0 is
 * a header text that names the files by index and resource 1 is the project. The tests put such
 * bytes behind a prefix, unpack them into a temporary folder and compare the returned
 * TUnpackedScene with what is on disk. Several cases are about what must not appear: files outside
 * the folder, writes through links, or leftovers after an error or a stop.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/ResourceLimits.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/uProjectExtractor.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

// Copies through iterators, so the length comes from the marker itself and not from a terminating
// zero.
std::string Shifted() {
  auto m = ShiftedResourceMarker();
  return std::string(m.begin(), m.end());
}

// Little-endian, as the container stores its numbers: 2 becomes the bytes 2, 0, 0, 0. Going
// through uint32_t keeps the shifts well defined for negative values.
std::string Int(int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char(uint32_t(v) >> (8 * i) & 0xFF);
  return s;
}

// Marker, count and (size, bytes) pairs, by hand.
std::string Container(const std::vector<std::string>& resources) {
  // Sizes stand right before their bytes, so a resource is reached by stepping over those in front
  // of it. The pair "h", "p" gives 13 + 4 + 5 + 5 = 27 bytes.
  std::string s = Shifted() + Int(int32_t(resources.size()));
  for (const auto& r : resources) s += Int(int32_t(r.size())) + r;
  return s;
}

// names[0] names the header itself. An empty name still writes its line, which keeps the later
// indices in place, and extra lands in the same [Header] section.
std::string HeaderText(const std::vector<std::string>& names, const std::string& extra = "") {
  std::string s = "[Header]\r\nResCount=" + std::to_string(names.size()) + "\r\n";
  for (size_t i = 0; i < names.size(); ++i) s += "Res" + std::to_string(i) + "=" + names[i] + "\r\n";
  return s + extra;
}

TEST(ProjectExtractorScan, FindsTheMarkerWhereverItLies) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::string prefix;
  };
  // The scan reads 64 KiB at a time: 65530 puts the 13 marker bytes across the first read,
  // 131072 - 13 ends one exactly at the second. A prefix of broken partial markers walks the
  // byte-by-byte rule between the jumps to the next possible first byte.
  const std::string partial = Shifted().substr(0, 5) + "x" + Shifted().substr(0, 1) + "y";
  // One piece is 8 bytes long; filling up to 70000 carries the broken markers past the first read
  // of 65536 bytes.
  std::string partials;
  while (partials.size() < 70000) partials += partial;
  // With 65530 bytes in front, 6 marker bytes fall into the first read and 7 into the second. With
  // 131072 - 13 the marker ends together with the second read, and the count has to come from the
  // bytes behind it.
  const Case cases[] = {{"at the start", ""},
                        {"straddling a read", std::string(65530, 'x')},
                        {"ending at a read", std::string(131072 - 13, 'x')},
                        {"behind broken partial markers", partials}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("f");
    test::WriteFile(path, c.prefix + Container({"h", "p"}));
    // Start values that the expected results never equal, so an output left unset cannot pass.
    int64_t offset = -1;
    int32_t count = -1;
    ASSERT_TRUE(FindResourceBlock(path, offset, count));
    // The offset points behind the 13 marker bytes, at the count.
    EXPECT_EQ(offset, int64_t(c.prefix.size() + 13));
    EXPECT_EQ(count, 2);
  }
}

TEST(ProjectExtractorScan, MissesWhatTheRuleMisses) {
  test::TempDir dir;
  std::string path = dir.File("f");
  const std::string shifted = Shifted();
  // Odd start values make it visible that a failed scan leaves both outputs alone.
  int64_t offset = 7;
  int32_t count = 9;

  // The unshifted text (what the program itself holds) never matches.
  test::WriteFile(path, std::string("abc") + kResourceMarkerText + Int(3));
  EXPECT_FALSE(FindResourceBlock(path, offset, count));
  EXPECT_EQ(offset, 7);
  EXPECT_EQ(count, 9);

  // A stray first byte right before a complete marker: the breaking byte is not tried again.
  test::WriteFile(path, shifted.substr(0, 1) + Container({"h"}));
  EXPECT_FALSE(FindResourceBlock(path, offset, count));
  // ... and the scan goes on to a later marker.
  std::string later = shifted.substr(0, 1) + Container({"h"}) + "zz" + Container({"a", "b", "c"});
  test::WriteFile(path, later);
  ASSERT_TRUE(FindResourceBlock(path, offset, count));
  EXPECT_EQ(count, 3);
  // Counted from the end: the last container has 13 + 4 + 3 * 5 = 32 bytes, and the offset lies 13
  // bytes into it.
  EXPECT_EQ(offset, int64_t(later.size() - Container({"a", "b", "c"}).size() + 13));

  // The same stray byte at the end of one read and the marker in the next.
  test::WriteFile(path, std::string(1000, 'x') + shifted.substr(0, 1) + Container({"h"}));
  EXPECT_FALSE(FindResourceBlock(path, offset, count));

  // A missing file is reported as no match and not as an exception, just like an empty one.
  EXPECT_FALSE(FindResourceBlock(dir.File("missing"), offset, count));
  test::WriteFile(path, "");
  EXPECT_FALSE(FindResourceBlock(path, offset, count));
}

TEST(ProjectExtractorCopy, CopiesByPosition) {
  test::TempDir dir;
  std::string exe = dir.File("scene.scr");

  // A header that names only itself writes only resource 0, whatever the name says.
  test::WriteFile(exe, "ELF..." + Container({HeaderText({"ZRTemp.zrp"}), "project"}));
  TUnpackedScene s = UnpackSceneTo(exe, dir.Path());
  EXPECT_EQ(s.ResourcePaths, std::vector<std::string>{dir.File("ZRTemp.zrp")});
  EXPECT_EQ(test::ReadFile(dir.File("ZRTemp.zrp")), HeaderText({"ZRTemp.zrp"}));
  // Resource 0 does not count as the project even when it is called ZRTemp.zrp; the project is
  // resource 1.
  EXPECT_EQ(s.ProjectPath, "");

  // Size 0 gives an empty file; a resource larger than the buffer arrives whole; a resource
  // without a name is passed over and the next one still lines up; a name beyond the container's
  // resources gets no file.
  const std::string header = HeaderText({"0", "1", "", "3", "4"});
  // Four resources meet five names: index 2 has bytes but no name, index 4 a name but no resource.
  // Name 3 must still receive "last" and not the 2500 bytes before it.
  test::WriteFile(exe, "ELF..." + Container({header, "", std::string(2500, 'g'), "last"}));
  s = UnpackSceneTo(exe, dir.Path());
  EXPECT_EQ(test::ReadFile(dir.File("0")), header);
  EXPECT_TRUE(FileExists(dir.File("1")));
  EXPECT_EQ(test::ReadFile(dir.File("1")), "");
  EXPECT_EQ(test::ReadFile(dir.File("3")), "last");
  EXPECT_FALSE(FileExists(dir.File("4")));
  EXPECT_EQ(s.ResourcePaths, (std::vector<std::string>{dir.File("0"), dir.File("1"), dir.File("3")}));

  // Goes by index alone, so it also reaches resource 2, which the header leaves nameless. Index 4
  // equals the count and is the first one out of range.
  EXPECT_TRUE(ExtractResourceTo(exe, 2, dir.File("two")));
  EXPECT_EQ(test::ReadFile(dir.File("two")), std::string(2500, 'g'));
  EXPECT_FALSE(ExtractResourceTo(exe, 4, dir.File("none")));
  EXPECT_FALSE(FileExists(dir.File("none")));
}

TEST(ProjectExtractorCopy, TruncatedContainerGivesWhatTheFileHolds) {
  test::TempDir dir;
  std::string exe = dir.File("cut.scr");
  const std::string header = HeaderText({"0", "1", "2"});
  std::string full = Container({header, std::string(3000, 'p'), "media"});
  // Keeps the marker, the count, the header with its size, the project's size and 1200 of its 3000
  // bytes. Resource 2 is gone entirely although the count still includes it.
  test::WriteFile(exe, full.substr(0, 13 + 4 + 4 + header.size() + 4 + 1200));
  const TUnpackedScene s = UnpackSceneTo(exe, dir.Path());
  EXPECT_EQ(s.ProjectPath, dir.File("1"));
  EXPECT_EQ(test::ReadFile(dir.File("1")), std::string(1200, 'p'));
  EXPECT_TRUE(FileExists(dir.File("2")));
  EXPECT_EQ(test::ReadFile(dir.File("2")), "");
  // The single-resource call reports the short copy as false yet leaves the 1200 bytes in place,
  // whereas UnpackSceneTo still returns the path of the shortened project.
  EXPECT_FALSE(ExtractResourceTo(exe, 1, dir.File("one")));
  EXPECT_EQ(test::ReadFile(dir.File("one")), std::string(1200, 'p'));
}

// Unpacking into a program's scene folder under a TMPDIR of the test's own.
class ProjectExtractorUnpack : public ::testing::Test {
 protected:
  // Tmp has to be declared before TmpDir, which is initialised from its path. Programs go into
  // Exe, so tests can demand that Tmp is empty afterwards.
  test::TempDir Tmp, Exe;
  test::ScopedEnv TmpDir{test::kTempDirVariable, Tmp.Path()};

  // Names the folder after the program's file and makes it before unpacking. A folder that exists
  // already is accepted, which the tests that plant entries first rely on.
  TUnpackedScene UnpackScene(const std::string& exe) {
    const std::string folder = Tmp.Path() + ExtractFileName(exe) + "/";
    EnsurePrivateDirectory(folder);
    return UnpackSceneTo(exe, folder);
  }
};

TEST_F(ProjectExtractorUnpack, EightResourcesIntoTheSceneFolder) {
  std::vector<std::string> names = {"ZRHeader.dat", "ZRTemp.zrp", "obj0.gif", "obj1.gif",
                                    "obj2.gif",     "obj3.gif",   "obj4.gif", "music.mp3"};
  std::vector<std::string> res = {HeaderText(names, "Music=1\r\nMusicFile=D:\\m\\tune.mp3\r\nMusicVolume=70\r\n")};
  // The text differs per resource, so contents under a wrong name would be noticed.
  for (size_t i = 1; i < names.size(); ++i) res.push_back("bytes of " + names[i]);
  std::string exe = Exe.File("scene.scr");
  test::WriteFile(exe, std::string(3000, 'E') + Container(res));

  TUnpackedScene s = UnpackScene(exe);
  EXPECT_EQ(s.Folder, Tmp.Path() + "scene.scr/");
  ASSERT_EQ(s.ResourcePaths.size(), 8u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(s.ResourcePaths[i], s.Folder + names[i]);
    EXPECT_EQ(test::ReadFile(s.ResourcePaths[i]), res[i]);
  }
  EXPECT_EQ(s.ProjectPath, s.Folder + "ZRTemp.zrp");
  EXPECT_TRUE(s.Music);
  // The path joins the fixed name "music" with the extension of MusicFile; the folder and the name
  // "tune" in it are dropped.
  EXPECT_EQ(s.MusicPath, s.Folder + "music.mp3");
  EXPECT_EQ(s.MusicVolume, 70);
  // The header has no line for the sound volume, so the default of 100 stays.
  EXPECT_EQ(s.SoundVolume, 100);
}

TEST_F(ProjectExtractorUnpack, NoContainerAndNoProject) {
  std::string exe = Exe.File("plain.scr");
  test::WriteFile(exe, "no container here");
  TUnpackedScene s = UnpackScene(exe);
  EXPECT_TRUE(s.ResourcePaths.empty());
  EXPECT_EQ(s.ProjectPath, "");
  EXPECT_FALSE(s.Music);
  EXPECT_EQ(s.MusicPath, s.Folder + "music");  // no MusicFile: no extension
  EXPECT_FALSE(FileExists(s.Folder + "ZRHeader.dat"));

  // Only a header: still no project.
  test::WriteFile(exe, Container({HeaderText({"ZRHeader.dat"})}));
  s = UnpackScene(exe);
  EXPECT_EQ(s.ResourcePaths.size(), 1u);
  EXPECT_EQ(s.ProjectPath, "");
}

TEST_F(ProjectExtractorUnpack, HostileNamesWriteNothingOutsideTheFolder) {
  // A parent step, a subfolder, an empty name, the bare parent and a backslash path stand between
  // good names; the last good one shows that the indices still line up.
  std::vector<std::string> names = {"ZRHeader.dat", "ZRTemp.zrp", "../x", "a/b", "", "..", "..\\y", "ok.gif"};
  std::vector<std::string> res = {HeaderText(names)};
  for (size_t i = 1; i < names.size(); ++i) res.push_back("r" + std::to_string(i));
  std::string exe = Exe.File("evil.scr");
  test::WriteFile(exe, Container(res));
  ASSERT_TRUE(std::filesystem::create_directory(Tmp.Path() + "evil.scr"));
  // With the folder a in place, a/b could really be written if separators were let through.
  ASSERT_TRUE(std::filesystem::create_directory(Tmp.Path() + "evil.scr/a"));

  TUnpackedScene s = UnpackScene(exe);
  EXPECT_EQ(s.ResourcePaths,
            (std::vector<std::string>{s.Folder + "ZRHeader.dat", s.Folder + "ZRTemp.zrp", s.Folder + "ok.gif"}));
  EXPECT_EQ(test::ReadFile(s.Folder + "ok.gif"), "r7");  // resource i still goes to name i
  // Refused names are reported as the header spells them, in index order, the empty one included.
  EXPECT_EQ(s.SkippedNames, (std::vector<std::string>{"../x", "a/b", "", "..", "..\\y"}));
  EXPECT_FALSE(FileExists(Tmp.Path() + "x"));
  EXPECT_FALSE(FileExists(s.Folder + "a/b"));
  EXPECT_FALSE(FileExists(Tmp.Path() + "y"));
  // Nothing but the listed files and the folder made above, anywhere under the temporary folder.
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Tmp.Path()))
    found.push_back(e.path().generic_string().substr(std::filesystem::path(Tmp.Path()).generic_string().size()));
  // Directory iteration has no fixed order, so the list is sorted before the comparison.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"evil.scr", "evil.scr/ZRHeader.dat", "evil.scr/ZRTemp.zrp",
                                             "evil.scr/a", "evil.scr/ok.gif"}));
}

TEST_F(ProjectExtractorUnpack, UnsafeHeaderNameLeavesNoHeaderBehind) {
  std::vector<std::string> names = {"../ZRHeader.dat", "ZRTemp.zrp"};
  std::string exe = Exe.File("h.scr");
  test::WriteFile(exe, Container({HeaderText(names), "project"}));
  // The header text is still read for the names while its own file name is refused, so the project
  // arrives and the header is written nowhere.
  TUnpackedScene s = UnpackScene(exe);
  EXPECT_EQ(s.ResourcePaths, (std::vector<std::string>{s.Folder + "ZRTemp.zrp"}));
  EXPECT_FALSE(FileExists(s.Folder + "ZRHeader.dat"));
  EXPECT_FALSE(FileExists(Tmp.Path() + "ZRHeader.dat"));
}

// Symlinks need privileges on Windows.
#ifndef _WIN32
TEST_F(ProjectExtractorUnpack, SymlinksAreNotFollowed) {
  std::vector<std::string> names = {"ZRHeader.dat", "ZRTemp.zrp", "obj0.gif"};
  std::string exe = Exe.File("link.scr");
  test::WriteFile(exe, Container({HeaderText(names), "project", "picture"}));
  std::string folder = Tmp.Path() + "link.scr/";
  // The folder must exist before the link can be planted in it.
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::string outside = Exe.File("victim");
  test::WriteFile(outside, "precious");
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "obj0.gif").c_str()), 0);

  TUnpackedScene s = UnpackScene(exe);
  EXPECT_EQ(test::ReadFile(outside), "precious");
  struct stat st{};
  // lstat looks at the entry itself; stat would follow a link and report its target as a regular
  // file.
  ASSERT_EQ(::lstat((folder + "obj0.gif").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(test::ReadFile(folder + "obj0.gif"), "picture");
}
#endif

TEST_F(ProjectExtractorUnpack, LargeIndicesCostOnlyWhatTheFileHolds) {
  // Index 999 of a three-resource container: one pass, the resource beyond the end made empty.
  std::string exe = Exe.File("far.scr");
  // There is no Res0 line, so the header itself is not written and only two paths are expected
  // below.
  test::WriteFile(exe, Container({"[Header]\r\nResCount=1000\r\nRes1=p.zrp\r\nRes999=far.gif\r\n", "project", "x"}));
  // The stored count claims every index.
  std::string bytes = test::ReadFile(exe);
  // The count follows the 13 marker bytes. With the true count of 3, index 999 would be out of
  // range and get no file; INT32_MAX makes it a claimed resource that lies beyond the end of the
  // file.
  bytes.replace(13, 4, Int(INT32_MAX));
  test::WriteFile(exe, bytes);
  TUnpackedScene s = UnpackSceneTo(exe, Tmp.Path());
  EXPECT_EQ(s.Error, "");
  EXPECT_EQ(s.ResourcePaths, (std::vector<std::string>{Tmp.File("p.zrp"), Tmp.File("far.gif")}));
  EXPECT_EQ(test::ReadFile(Tmp.File("far.gif")), "");
  EXPECT_EQ(s.ProjectPath, Tmp.File("p.zrp"));
}

TEST_F(ProjectExtractorUnpack, ScenesOverALimitLeaveNothingBehind) {
  // Sizes as stored; the file is made as long as they say without using the disk (sparse).
  const struct {
    const char* what;
    std::string header;
    int64_t projectSize;
    const char* limit;
  } cases[] = {
      {"ten million resources", "[Header]\r\nResCount=10000001\r\nRes1=p.zrp\r\nRes9999999=x\r\n", 7,
       "1024 resources"},
      {"a resource beyond the extraction limit", HeaderText({"ZRHeader.dat", "p.zrp"}),
       limits::kMaxExtractedBytes + 1, "1073741824 bytes extracted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string exe = Exe.File("big.scr");
    std::string bytes = Shifted() + Int(INT32_MAX) + Int(int32_t(c.header.size())) + c.header +
                        Int(int32_t(std::min<int64_t>(c.projectSize, INT32_MAX))) + "project";
    test::WriteFile(exe, bytes);
    // Puts the stored size in place of the 7 bytes of "project". With 7 the file keeps its length;
    // with 1073741825 it grows to hold the whole claim, so the limit is what ends the unpacking
    // and not a short file.
    std::filesystem::resize_file(exe, bytes.size() - 7 + uint64_t(c.projectSize));
    TUnpackedScene s = UnpackSceneTo(exe, Tmp.Path());
    EXPECT_NE(s.Error.find(std::string("over the limit of ") + c.limit), std::string::npos) << s.Error;
    EXPECT_TRUE(s.ResourcePaths.empty());
    EXPECT_EQ(s.ProjectPath, "");
    // Holds for the header as well as for the oversized resource.
    EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path()));
  }
  // One resource over the extraction limit is not written on its own either.
  std::string one = Exe.File("one.scr");
  test::WriteFile(one, Shifted() + Int(2) + Int(1) + "h" + Int(int32_t(limits::kMaxExtractedBytes + 1)) + "p");
  // The first 26 bytes are marker 13, count 4, size 4, the header "h" and size 4; behind them the
  // file holds the limit plus one byte.
  std::filesystem::resize_file(one, 26 + uint64_t(limits::kMaxExtractedBytes) + 1);
  EXPECT_FALSE(ExtractResourceTo(one, 1, Tmp.File("project")));
  EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path()));
  // A header over the limit held in memory.
  std::string exe = Exe.File("head.scr");
  test::WriteFile(exe, Shifted() + Int(2) + Int(int32_t(limits::kMaxResourceBytes + 1)) + "[Header]\r\n");
  // Marker, count and size take 13 + 4 + 4 = 21 bytes, and the header claims everything after
  // them.
  std::filesystem::resize_file(exe, 21 + uint64_t(limits::kMaxResourceBytes) + 1);
  TUnpackedScene s = UnpackSceneTo(exe, Tmp.Path());
  EXPECT_NE(s.Error.find("over the limit of 268435456 bytes held in memory"), std::string::npos) << s.Error;
  EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path()));
}

TEST_F(ProjectExtractorUnpack, AStopRequestEndsTheUnpackingAndLeavesNothing) {
  std::string exe = Exe.File("stop.scr");
  test::WriteFile(exe, Container({HeaderText({"ZRHeader.dat", "p.zrp"}), std::string(5000, 'p')}));
  // Set before the call, so the request is already there when the unpacking begins.
  std::atomic<bool> stop{true};
  TUnpackedScene s = UnpackSceneTo(exe, Tmp.Path(), &stop);
  EXPECT_EQ(s.Error, kUnpackStopped);
  EXPECT_TRUE(s.ResourcePaths.empty());
  EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path()));
  // The same pointer with a cleared flag unpacks normally: the flag's value counts, and the
  // stopped run does not spoil the folder for the next one.
  stop = false;
  s = UnpackSceneTo(exe, Tmp.Path(), &stop);
  EXPECT_EQ(s.Error, "");
  EXPECT_EQ(test::ReadFile(s.ProjectPath), std::string(5000, 'p'));
}

#ifndef _WIN32
TEST_F(ProjectExtractorUnpack, PlantedEntriesAreReplacedNotWrittenThrough) {
  // A hard link and a FIFO at resource names, a folder at a third: the first two are replaced by
  // new files, the third cannot be made and is reported, not listed.
  std::vector<std::string> names = {"ZRHeader.dat", "ZRTemp.zrp", "obj0.gif", "obj1.gif"};
  std::string exe = Exe.File("plant.scr");
  test::WriteFile(exe, Container({HeaderText(names), "project", "picture", "other"}));
  std::string folder = Tmp.Path() + "plant.scr/";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::string outside = Exe.File("victim");
  test::WriteFile(outside, "precious");
  // Writing into the existing entry would change victim, because both names share one file.
  ASSERT_EQ(::link(outside.c_str(), (folder + "ZRTemp.zrp").c_str()), 0);
  // Opening a FIFO for writing normally waits for a reader, so writing in place could hang here.
  ASSERT_EQ(::mkfifo((folder + "obj0.gif").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder + "obj1.gif").c_str(), 0700), 0);

  TUnpackedScene s = UnpackScene(exe);
  EXPECT_EQ(test::ReadFile(outside), "precious");
  EXPECT_EQ(test::ReadFile(folder + "ZRTemp.zrp"), "project");
  EXPECT_EQ(test::ReadFile(folder + "obj0.gif"), "picture");
  EXPECT_EQ(s.ResourcePaths, (std::vector<std::string>{folder + "ZRHeader.dat", folder + "ZRTemp.zrp", folder + "obj0.gif"}));
  // Failed entries are listed with their full path, unlike SkippedNames, which keeps the header's
  // spelling.
  EXPECT_EQ(s.FailedNames, (std::vector<std::string>{folder + "obj1.gif"}));
}
#endif

TEST(ProjectExtractorWriter, SceneContainerRoundTrips) {
  test::TempDir dir;
  // The header is not in this list; the writer puts it in front, hence the four paths below. The
  // empty obj0.gif checks that size 0 survives the round trip.
  std::vector<TContainerResource> res = {{"ZRTemp.zrp", {1, 2, 3}}, {"obj0.gif", {}}, {"music.ogg", {9}}};
  TContainerHeader h;
  h.Music = true;
  h.MusicFile = "tune.ogg";
  h.SoundVolume = 40;
  auto bytes = WriteSceneContainer(res, h);
  std::string exe = dir.File("w.scr");
  test::WriteFile(exe, "player" + std::string(bytes.begin(), bytes.end()));
  TUnpackedScene s = UnpackSceneTo(exe, dir.Path());
  ASSERT_EQ(s.ResourcePaths.size(), 4u);
  EXPECT_EQ(s.ProjectPath, dir.File("ZRTemp.zrp"));
  EXPECT_EQ(test::ReadFile(s.ProjectPath), std::string("\x01\x02\x03", 3));
  // The music is found because the extension of tune.ogg leads to the name music.ogg, which is
  // what the last resource is called.
  EXPECT_EQ(s.MusicPath, dir.File("music.ogg"));
  EXPECT_TRUE(s.Music);
  EXPECT_EQ(s.SoundVolume, 40);
  TContainerInfo info;
  ASSERT_TRUE(ReadContainerInfo(exe, info));
  // Six bytes of "player" and the 13-byte marker lie before the count.
  EXPECT_EQ(info.Offset, 6 + 13);
  // Sizes are listed in container order with the header first, so its length has to equal that of
  // the text built from the same resources and settings.
  EXPECT_EQ(info.ResourceSizes, (std::vector<int64_t>{int64_t(HeaderIniText(res, h).size()), 3, 0, 1}));
}

}  // namespace
}  // namespace lumi
