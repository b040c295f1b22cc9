// describe, run as a user runs it: the real lumiscape-tool; its output packed again must load to
// the same scene as the original.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "platform/IniStore.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "tools/ToolRun.hpp"

namespace lumi {
namespace {


// inspect's JSON without what a round trip may change: the file's path, offsets and sizes.
std::string InspectForComparison(const std::string& file) {
  TRun r = Tool("inspect " + Q(file));
  EXPECT_EQ(r.Code, 0) << r.Out;
  // Matches whole lines whose key is exactly one of the three: the closing quote must follow at
  // once, so a "file_name" line stays in the comparison. Static, so the pattern is compiled once.
  static const std::regex moving(R"re(^\s*"(file|offset|size)": .*$)re");
  std::istringstream in(r.Out);
  std::string line, out;
  while (std::getline(in, line))
    if (!std::regex_match(line, moving)) out += line + "\n";
  return out;
}

// Gives each test a temporary folder of its own, holding a small shell script that pack takes as
// the player. RoundTrip chains describe, pack and inspect, and a test compares the JSON it returns
// with that of the scene it started from.
class DescribeCommand : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(Dir.File("player"), "#!/bin/sh\nexit 0\n"); }

  // describe `scene` into `folder`, pack it again into `out`; the round trip's inspect JSON.
  std::string RoundTrip(const std::string& scene, const std::string& folder, const std::string& out,
                        bool projectOnly = false) {
    // The steps use EXPECT, since a function with a result cannot hold ASSERT; after a failure the
    // later steps still run and report their own output.
    TRun d = Tool("describe " + Q(scene) + " -o " + Q(folder));
    EXPECT_EQ(d.Code, 0) << d.Out;
    TRun p = Tool("pack " + Q(folder + "/scene.ini") + " -o " + Q(out) +
                  (projectOnly ? std::string(" --project-only") : " --player " + Q(Dir.File("player"))));
    // The description is printed with a failure, because the temporary folder is gone by the time
    // anyone reads the log.
    EXPECT_EQ(p.Code, 0) << p.Out << "\n" << test::ReadFile(folder + "/scene.ini");
    return InspectForComparison(out);
  }

  test::TempDir Dir;
};

TEST_F(DescribeCommand, DemoSceneSurvivesTheRoundTrip) {
  ASSERT_EQ(Tool("demo " + Q(Dir.File("demo"))).Code, 0);
  TRun p = Tool("pack " + Q(Dir.File("demo/scene.ini")) + " -o " + Q(Dir.File("Forest.scr")) + " --player " +
                Q(Dir.File("player")));
  ASSERT_EQ(p.Code, 0) << p.Out;
  // Taken before the round trip, as the reference for both checks below.
  const std::string original = InspectForComparison(Dir.File("Forest.scr"));
  EXPECT_EQ(RoundTrip(Dir.File("Forest.scr"), Dir.File("described"), Dir.File("Again.scr")), original);
  // Two scenes that both fail to load could give equal JSON as well; this line rules that out.
  EXPECT_NE(original.find("\"loaded\": true"), std::string::npos);
  // The photo is kept as it was made, never encoded again.
  EXPECT_EQ(test::ReadFile(Dir.File("described/background.jpg")), test::ReadFile(Dir.File("demo/background.jpg")));
}

// A project whose every field differs from what a reader or pack would make by itself.
TProjectData CraftedProject() {
  TProjectData d;
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so taking one
  // encoding for the other would show here.
  d.Title = "Caf\xE9 \x80 \"quoted\"";                 // Windows-1252
  d.Description = "  two lines\r\nsecond; = [x]  ";  // line break and blanks an INI line drops
  d.PreviewJpeg = EncodeJpeg(TBitmap32(4, 3, 0xFF102030), 70);
  for (int i = 0; i < 8; ++i) {
    TWaveParam& w = d.Waves[size_t(i)];
    // Values shift with the index so that swapped waves or fields show up: wave 0 gets 3, 5, 7, 0,
    // 0, 1, 0, 90, 2, 1 and wave 1 gets 4, 6, 8, 1, 1, 0, 1, 91, 3, 0. The fourth value wraps at
    // 6, so waves 6 and 7 repeat 0 and 1 there.
    w = {3 + i, 5 + i, 7 + i, i % 6, uint8_t(i % 2), uint8_t((i + 1) % 2), uint8_t(i % 2), 90 + i, 2 + i, uint8_t(1 - i % 2)};
  }
  TBitmap32 map(7, 3, 0);
  // The middle row holds each region index from 0 to 6 once; the rows above and below keep the
  // colour 0.
  for (int i = 0; i < 7; ++i) map.Pixel(i, 1) = ColourOfRegionIndex(i);
  d.RegionMap = EncodeRunMap(map);
  // A run is stored as count * 10 + index, so 78 means 7 pixels of index 8. It replaces the run
  // for the bottom row and keeps its count, so the runs still add up to 7 x 3 = 21 pixels.
  d.RegionMap.back() = 78;  // the last seven pixels in index 8, which has no colour
  d.BackgroundJpeg = EncodeJpeg(TBitmap32(7, 3, 0xFF5080A0), 85);
  d.SoundName = "single.wav";  // takes the first free slot, 1
  d.Weather = {2, 321, 17, 33, 4, 0};
  d.Sounds[0] = {"D:\\fx\\chime.wav", 1, 3, 9};
  // The empty name makes the slot free, yet its other values are set, so they too have to come
  // through.
  d.Sounds[1] = {"", 2, 4, 0};
  d.Sounds[2] = {"", 0, 0, 0};
  d.Sounds[3] = {"bell.WAV", 2, 6, 7};  // behind a free slot: kept, though never played
  // [Obj0] sets a long list of keys, one of them unknown; [Obj2] leaves most of them out and gives
  // Opacity a text instead of a number. Given, defaulted and unusable values thus all pass through
  // the round trip.
  d.ObjectsText =
      "[Obj0]\r\nObjType=IMG\r\nFilename=E:\\pics\\boat.png\r\nLeft=4\r\nTop=5\r\nWidth=30\r\nHeight=20\r\n"
      "Scaled=0\r\nMoveAreaRectleft=1\r\nMoveAreaRecttop=2\r\nMoveAreaRectright=300\r\nMoveAreaRectbottom=200\r\n"
      "WidthSize=80\r\nHeightSize=120\r\nSpeed=7\r\nInitialPos=3\r\nInitialDir=2\r\nPosLeftType=1\r\nPosTopType=2\r\n"
      "PosLeft=12\r\nPosTop=34\r\nObjFacing=0\r\nOpacity=6\r\nDisplaySec=5\r\nDisplayDurationType=1\r\n"
      "DisplayDurationSec=45\r\nDIsplayDurationCycle=3\r\nMotion=4\r\nMotionSpeed=13\r\nMotionAreaType=1\r\n"
      "DirFlip=1\r\nRedisplay=0\r\nRedisplayDelay=11\r\nRedisplayTimes=2\r\nResetPos=0\r\nRestrictArea=0\r\n"
      "OffScreenOpt=TR\r\nAppearEffect=1\r\nAppearEffectDur=4\r\nDisappearEffect=1\r\nDisappearEffectDur=5\r\n"
      "Transparent=0\r\nTransparentType=2\r\nTransparentColor=16711935\r\nNoSuchKey=1\r\n"
      "[Obj1]\r\nObjType=Sprite\r\nFilename=none.gif\r\n"  // no object of that type
      "[Obj2]\r\nObjType=GIF\r\nFilename=bird.gif\r\nAnimSpeed=17\r\nRefreshFrame=1\r\nTransparentType=1\r\n"
      "Opacity=not a number\r\nMotion=2\r\n";
  // Blanks, quotes and empty entries, one of them last, are what joining and splitting a list can
  // easily lose.
  d.BuildSettings = JoinCommaText({"[BuildScr]", "Filename=My Lake.scr", "MusicFile=D:\\m\\song.ogg", "Music=1",
                                   "Sound=0", "", "[BuildExe]", "Filename=\"Lake\".exe", "Music=1", ""});
  return d;
}

std::vector<uint8_t> Picture() { return EncodePng(TBitmap32(2, 2, 0xFFFFFFFF)); }

// Puts a shell script in front of the container, as a packed scene has its player there. The
// project is the first resource passed on and `media` follows in the given order.
std::string CraftedContainer(const TProjectData& d, const std::vector<TContainerResource>& media,
                             const TContainerHeader& header) {
  std::vector<TContainerResource> resources{{"ZRTemp.zrp", WriteProjectFile(d)}};
  resources.insert(resources.end(), media.begin(), media.end());
  return "#!/bin/sh\nexit 0\n" + Bytes(WriteSceneContainer(resources, header));
}

TEST_F(DescribeCommand, EveryFieldOfACraftedSceneSurvives) {
  const TProjectData d = CraftedProject();
  TContainerHeader header;
  header.Music = false;  // music that is carried but switched off
  header.MusicFile = "D:\\m\\song.ogg";
  header.MusicVolume = 33;
  header.SoundVolume = 44;
  header.Sound = false;
  // A resource name ties the bytes to a slot: sound0.wav belongs to Sounds[0], whose own name is
  // chime.wav. The last byte, 1 or 2, tells the two sounds apart.
  test::WriteFile(Dir.File("Crafted.scr"),
                  CraftedContainer(d, {{"sound0.wav", {'R', 'I', 'F', 'F', 1}}, {"sound1.wav", {'R', 'I', 'F', 'F', 2}},
                                       {"obj0.png", Picture()}, {"music.ogg", std::vector<uint8_t>(300, 'm')}},
                                   header));
  // The same project without a container, so no media and no header go with it.
  test::WriteFile(Dir.File("crafted.zrp"), Bytes(WriteProjectFile(d)));

  struct TCase {
    const char* File;
    bool ProjectOnly;
  } cases[] = {{"Crafted.scr", false}, {"crafted.zrp", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string original = InspectForComparison(Dir.File(c.File));
    // Stops here if the project did not load, since equal JSON would then prove nothing about its
    // fields.
    ASSERT_NE(original.find("\"loaded\": true"), std::string::npos) << original;
    const std::string folder = Dir.File(std::string(c.File) + ".d");
    EXPECT_EQ(RoundTrip(Dir.File(c.File), folder, Dir.File(std::string("again-") + c.File), c.ProjectOnly), original);
    // Compared byte for byte: a JPEG that was decoded and encoded again would differ even if it
    // looked the same.
    EXPECT_EQ(test::ReadFile(folder + "/background.jpg"), Bytes(d.BackgroundJpeg));
    EXPECT_EQ(test::ReadFile(folder + "/preview.jpg"), Bytes(d.PreviewJpeg));
  }
  // The media the container carries are written under their own names.
  EXPECT_EQ(test::ReadFile(Dir.File("Crafted.scr.d/chime.wav")), std::string("RIFF\x01", 5));
  EXPECT_EQ(test::ReadFile(Dir.File("Crafted.scr.d/song.ogg")), std::string(300, 'm'));
  EXPECT_EQ(test::ReadFile(Dir.File("Crafted.scr.d/boat.png")), Bytes(Picture()));
}

// Names from the scene are cut to a plain file name before anything is written.
// "../../escaped.wav" becomes escaped.wav, a name with nothing left falls back to the resource's
// own, such as sound1 or obj0, and a sound called scene.ini becomes scene-2.ini because the
// description has that name.
TEST_F(DescribeCommand, HostileNamesAreRenamedInsideTheFolder) {
  TProjectData d;
  d.BackgroundJpeg = EncodeJpeg(TBitmap32(2, 2, 0xFF000000), 80);
  d.RegionMap = EmptyRunMap(2, 2);
  d.Sounds[0] = {"../../escaped.wav", 0, 0, 0};
  d.Sounds[1] = {"C:\\x\\", 0, 0, 0};  // nothing left of it
  d.Sounds[2] = {"scene.ini", 0, 0, 0};  // would overwrite the description
  d.ObjectsText = "[Obj0]\r\nObjType=IMG\r\nFilename=C:\\x\\..\\\r\n";
  TContainerHeader header;
  header.Music = true;
  header.MusicFile = "/etc/../music.ogg";
  std::vector<TContainerResource> media{{"sound0.wav", {'a'}}, {"sound1", {'b'}}, {"sound2.ini", {'c'}},
                                        {"obj0", Picture()},     {"music.ogg", {'m'}}};
  test::WriteFile(Dir.File("Hostile.scr"), CraftedContainer(d, media, header));
  // A resource nothing in the scene names is not described at all.
  media.push_back({"../../planted.wav", {'p'}});
  test::WriteFile(Dir.File("Planted.scr"), CraftedContainer(d, media, header));
  const std::string folder = Dir.File("out");
  const std::string original = InspectForComparison(Dir.File("Hostile.scr"));
  // Renaming concerns the files on disk; the names that inspect shows after the round trip must
  // still be the original ones.
  EXPECT_EQ(RoundTrip(Dir.File("Hostile.scr"), folder, Dir.File("Again.scr")), original);

  // Describes into the folder the round trip has already filled. The listing below therefore
  // covers both runs: the second must settle on the same names and add no planted.wav.
  TRun again = Tool("describe " + Q(Dir.File("Planted.scr")) + " -o " + Q(folder));
  EXPECT_NE(again.Out.find("renamed"), std::string::npos) << again.Out;
  EXPECT_EQ(test::FolderEntries(folder),
            (std::vector<std::string>{"background.jpg", "escaped.wav", "music.ogg", "obj0", "regions.png",
                                      "scene-2.ini", "scene.ini", "sound1"}));
  EXPECT_EQ(test::ReadFile(folder + "/escaped.wav"), "a");
  EXPECT_EQ(test::ReadFile(folder + "/sound1"), "b");
  EXPECT_EQ(test::ReadFile(folder + "/scene-2.ini"), "c");
  // Nothing else appeared beside `out`: these are the files the test wrote, the packed Again.scr
  // and the player.
  EXPECT_EQ(test::FolderEntries(Dir.Path()),
            (std::vector<std::string>{"Again.scr", "Hostile.scr", "Planted.scr", "out", "player"}));
}

TEST_F(DescribeCommand, FilesWithoutASceneFailAndWriteNothing) {
  test::WriteFile(Dir.File("notes.txt"), "just text, no scene here");
  TProjectData broken;
  // The container around it is well formed, so the failure comes from loading the project and not
  // from finding it.
  broken.BackgroundJpeg = {1, 2, 3};  // does not decode
  broken.RegionMap = EmptyRunMap(2, 2);
  test::WriteFile(Dir.File("Broken.scr"), CraftedContainer(broken, {}, {}));
  struct TCase {
    const char* File;
    const char* Reason;
  } cases[] = {
      {"missing.scr", "cannot read"},
      {"notes.txt", "holds no scene"},
      {"Broken.scr", "the project does not load: The background picture does not decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    // All cases share one output folder, and each ends by checking that it does not exist, so none
    // starts with leftovers of the one before.
    TRun r = Tool("describe " + Q(Dir.File(c.File)) + " -o " + Q(Dir.File("out")));
    EXPECT_EQ(r.Code, 1);
    // The message has to name the file as well as the reason.
    EXPECT_NE(r.Out.find(Dir.File(c.File)), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(c.Reason), std::string::npos) << r.Out;
    EXPECT_FALSE(FileExists(Dir.File("out")));
  }
}

}  // namespace
}  // namespace lumi
