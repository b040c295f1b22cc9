// pack, unpack and inspect, run as a user runs them: the real lumiscape-tool on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
#include "support/TempDir.hpp"
#include "tools/ToolRun.hpp"

namespace lumi {
namespace {


// A 6 x 4 scene: the bottom row is lake (region 1), one pixel creek (region 2), one pixel of a
// colour outside the table; an IMG and a GIF object, two sounds, music.
class PackCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    TBitmap32 bg(6, 4, 0xFF4080C0);
    test::WriteFile(Dir.File("bg.png"), Bytes(EncodePng(bg)));
    TBitmap32 map(6, 4, 0xFF000000);
    // The map's colours decide the regions: blue is 1 and magenta 2, while 0xFF123456 is in no
    // table and counts as region 0. Of the 24 pixels, 6 are blue and 1 is magenta, which leaves 17
    // for region 0.
    for (int x = 0; x < 6; ++x) map.Pixel(x, 3) = 0xFF0000FF;
    map.Pixel(0, 2) = 0xFFFF00FF;
    map.Pixel(1, 2) = 0xFF123456;
    test::WriteFile(Dir.File("map.png"), Bytes(EncodePng(map)));
    test::WriteFile(Dir.File("boat.png"), Bytes(EncodePng(TBitmap32(2, 2, 0xFFFFFFFF))));
    // No decodable GIF: the tests only follow its bytes through pack and unpack.
    test::WriteFile(Dir.File("bird.gif"), "GIF89a not really");
    test::WriteFile(Dir.File("chime.wav"), "RIFF chime");
    // The capital extension has to survive, as the resource is later expected as sound1.WAV.
    test::WriteFile(Dir.File("splash.WAV"), "RIFF splash");
    test::WriteFile(Dir.File("tune.ogg"), std::string(5000, 'm'));
    test::WriteFile(Dir.File("player"), "#!/bin/sh\nexit 0\n");
  }

  // Writes the scene anew each time, replacing the last one. `extra` lands behind [Obj1], so it
  // can open sections of its own. [Sound1] stands before [Sound0] to show that the number and not
  // the order picks the slot, and bird.gif is given by its full path while the other files are
  // relative to the folder of scene.ini.
  void WriteScene(const std::string& extra = "") {
    test::WriteFile(Dir.File("scene.ini"),
                    "[Scene]\nTitle=Caf\xC3\xA9 \"by\" the lake\nDescription=Line\\two\nBackground=bg.png\n"
                    "RegionMap=map.png\nMusic=tune.ogg\nMusicVolume=70\n"
                    "[Wave1]\nAmplitude=9\nReflection=1\n[Weather]\nKind=2\n"
                    "[Sound1]\nFilename=splash.WAV\nPlayMode=2\nMinDelay=5\n[Sound0]\nFilename=chime.wav\n"
                    "[Obj0]\nObjType=IMG\nFilename=boat.png\nMotion=3\nOffScreenOpt=LR\n"
                    "[Obj1]\nObjType=GIF\nFilename=" +
                        Dir.File("bird.gif") + "\nAnimSpeed=12\nMoveAreaRectright=5\n" + extra);
  }

  test::TempDir Dir;
};

TEST_F(PackCommand, PackUnpackRoundTrip) {
  WriteScene();
  TRun r = Tool("pack " + Q(Dir.File("scene.ini")) + " -o " + Q(Dir.File("Lake.scr")) + " --player " +
                Q(Dir.File("player")));
  ASSERT_EQ(r.Code, 0) << r.Out;
  std::string packed = test::ReadFile(Dir.File("Lake.scr"));
  // The player comes first and unchanged: 10 bytes for its first line and 7 for the second.
  EXPECT_EQ(packed.substr(0, 17), "#!/bin/sh\nexit 0\n");
  struct stat st{};
  ASSERT_EQ(::stat(Dir.File("Lake.scr").c_str(), &st), 0);
  // Execute permission for owner, group and others, since the packed scene is itself the program
  // to run.
  EXPECT_EQ(st.st_mode & 0111, 0111u);

  r = Tool("unpack " + Q(Dir.File("Lake.scr")) + " -o " + Q(Dir.File("out")));
  ASSERT_EQ(r.Code, 0) << r.Out;
  // Resource name on the left, source file on the right. The resource takes its name from the slot
  // and its extension from the source, with the case kept.
  const std::pair<const char*, const char*> media[] = {
      {"sound0.wav", "chime.wav"}, {"sound1.WAV", "splash.WAV"}, {"obj0.png", "boat.png"},
      {"obj1.gif", "bird.gif"},    {"music.ogg", "tune.ogg"}};
  for (const auto& [extracted, original] : media) {
    EXPECT_EQ(test::ReadFile(Dir.File("out/") + extracted), test::ReadFile(Dir.File(original))) << extracted;
    // Unpack also has to print the path of each file it wrote, one to a line.
    EXPECT_NE(r.Out.find(Dir.File("out/") + extracted + "\n"), std::string::npos) << r.Out;
  }

  TFileLoader loader;
  // Reads the unpacked project with the loader itself, so the checks below see what a program
  // would get and not what a tool prints.
  ASSERT_NO_THROW(loader.LoadFromFile(Dir.File("out/ZRTemp.zrp")));
  EXPECT_EQ(loader.Title, "Caf\xE9 \"by\" the lake");  // Windows-1252 in the file
  // Width and height, then runs of count * 10 + region: 120 is 12 pixels of region 0, 12 is one of
  // region 2, 50 is five of region 0 with the unknown colour among them, and 61 is the six lake
  // pixels. 12 + 1 + 5 + 6 = 24 = 6 x 4.
  EXPECT_EQ(loader.WaveMapData, (TDynIntArray{6, 4, 120, 12, 50, 61}));
  std::array<TSoundRec, 8> sounds;
  loader.GetSounds(sounds);
  EXPECT_EQ(sounds[0].FileName, "chime.wav");
  EXPECT_EQ(sounds[1].FileName, "splash.WAV");
  EXPECT_EQ(sounds[1].MinDelay, 5);
  TBitmap32 bg;
  loader.GetBackground(bg);
  EXPECT_EQ(bg.Width(), 6);
  // The full path has shrunk to bird.gif, and MoveAreaRectright stands first although scene.ini
  // gives it last: the project has its own order of keys, and CRLF line ends.
  EXPECT_NE(loader.ObjectsText.find("[Obj1]\r\nMoveAreaRectright=5\r\nObjType=GIF\r\nFilename=bird.gif\r\nAnimSpeed=12"),
            std::string::npos)
      << loader.ObjectsText;
}

TEST_F(PackCommand, InspectDescribesThePackedScene) {
  WriteScene();
  ASSERT_EQ(Tool("pack " + Q(Dir.File("scene.ini")) + " -o " + Q(Dir.File("Lake.scr")) + " --player " +
                 Q(Dir.File("player")))
                .Code,
            0);
  TRun r = Tool("inspect " + Q(Dir.File("Lake.scr")));
  ASSERT_EQ(r.Code, 0) << r.Out;
  // Fragments that must each occur somewhere in the JSON; their order is not checked. The count of
  // 7 is the header, the project, two sounds, two objects and the music. The offset of 30 lies 13
  // bytes past the end of the 17-byte player.
  const char* expected[] = {
      "\"offset\": 30,",
      "\"count\": 7,",
      "\"name\": \"ZRHeader.dat\"",
      "\"name\": \"music.ogg\"",
      "\"size\": 5000,",
      "\"MusicFile\": \"tune.ogg\"",
      "\"MusicVolume\": 70,",
      "\"loaded\": true,",
      "\"error\": null,",
      "\"title\": \"Caf\xC3\xA9 \\\"by\\\" the lake\"",
      "\"description\": \"Line\\\\two\"",
      "\"design_width\": 6,",
      "\"amplitude\": 9,",
      "\"reflection\": true",
      "\"kind\": 2,",
      "\"opacity\": 6",  // rain's default opacity after the load
      "\"sound_count\": 2,",
      "\"region_pixels\": [17, 6, 1, 0, 0, 0, 0],",
      "\"type\": \"IMG\"",
      "\"off_screen_sides\": \"LR\"",
      "\"anim_speed\": null,",
      "\"type\": \"GIF\"",
      "\"anim_speed\": 12,",
      "\"move_area_rect\": [0, 0, 5, 0],",
      "\"file_name\": \"bird.gif\"",
      "\"scr_file_name\": \"Lake.scr\"",
  };
  for (const char* e : expected) EXPECT_NE(r.Out.find(e), std::string::npos) << e << "\n" << r.Out;
}

TEST_F(PackCommand, UnpackReportsWhatItCannotWriteAndEscapesNames) {
  // A name of 300 bytes cannot be created; names with ESC and BEL are written and printed escaped;
  // a name with a separator is skipped, printed escaped too.
  const std::string longName(300, 'n');
  // One entry for each resource, in the order the header names them: 'a' belongs to the long name,
  // 'b' to the one with ESC and 'c' to the one with a separator. The first is empty until the
  // header text is copied into it.
  const std::vector<std::vector<uint8_t>> resources = {
      {}, {'p'}, {'a'}, {'b'}, {'c'}};
  // Written by hand to bring in names that no slot and extension would produce. ResCount includes
  // the header itself, hence 5.
  std::string header = "[Header]\r\nResCount=5\r\nRes0=ZRHeader.dat\r\nRes1=ZRTemp.zrp\r\nRes2=" + longName +
                       "\r\nRes3=red\x1b[31m.gif\r\nRes4=x/\x07.gif\r\n";
  std::vector<std::vector<uint8_t>> all = resources;
  all[0].assign(header.begin(), header.end());
  test::WriteFile(Dir.File("odd.scr"), "player" + Bytes(WriteContainer(all)));
  TRun r = Tool("unpack " + Q(Dir.File("odd.scr")) + " -o " + Q(Dir.File("odd")));
  // One failed file makes the exit code 1 but does not stop the rest: the resource after the long
  // name is still written, as the last check on this container shows.
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("cannot create '" + Dir.File("odd/") + longName + "'"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find(Dir.File("odd/") + "red\\x1B[31m.gif\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("skipped the resource name 'x/\\x07.gif'"), std::string::npos) << r.Out;
  // The raw bytes must not reach a terminal, which would act on them. On disk the name keeps its
  // real ESC.
  EXPECT_EQ(r.Out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.Out.find('\x07'), std::string::npos);
  EXPECT_EQ(test::ReadFile(Dir.File("odd/red\x1b[31m.gif")), "b");

  // A FIFO or a device is no scene: refused at once.
  ASSERT_EQ(::mkfifo(Dir.File("fifo.scr").c_str(), 0600), 0);
  // Opening a FIFO with no writer blocks and /dev/zero has no end, so the kind of file must be
  // settled before reading; otherwise the test would hang here.
  for (const std::string& f : {Dir.File("fifo.scr"), std::string("/dev/zero")}) {
    r = Tool("inspect " + Q(f));
    EXPECT_EQ(r.Code, 2) << f;
    EXPECT_NE(r.Out.find("not a regular file"), std::string::npos) << r.Out;
  }
}

TEST_F(PackCommand, InspectOnAFailedLoadAndOnUnreadableFiles) {
  // A container whose project has the wrong magic: described, exit 0.
  TProjectData d;
  // Differs only in the last digit from the ZR060697 that a project file starts with.
  d.Magic = "ZR060698";
  auto container = WriteSceneContainer({{"ZRTemp.zrp", WriteProjectFile(d)}}, TContainerHeader());
  test::WriteFile(Dir.File("bad.scr"), "player" + Bytes(container));
  TRun r = Tool("inspect " + Q(Dir.File("bad.scr")));
  // Inspect succeeds as long as it can read the file; that the project does not load is part of
  // what it describes.
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("\"loaded\": false,"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\"error\": \"Incorrect Project File!\","), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\"objects\": []"), std::string::npos) << r.Out;

  // Only a header: no project.
  test::WriteFile(Dir.File("header.scr"), Bytes(WriteSceneContainer({}, TContainerHeader())));
  r = Tool("inspect " + Q(Dir.File("header.scr")));
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("\"project\": null"), std::string::npos) << r.Out;

  r = Tool("inspect " + Q(Dir.File("missing.scr")));
  // A file that cannot be read is a failure of the command itself and gets 2.
  EXPECT_EQ(r.Code, 2);
  EXPECT_NE(r.Out.find("missing.scr"), std::string::npos);
}

TEST_F(PackCommand, ErrorsNameTheFileAndTheField) {
  struct Case {
    const char* extra;
    const char* message;
  };
  // Each case adds one faulty section to an otherwise good scene: a type in the wrong case, a
  // misspelt key, a missing file and two values that are no integers.
  const Case cases[] = {
      {"[Obj2]\nObjType=gif\nFilename=bird.gif\n", "[Obj2] ObjType"},
      {"[Obj2]\nObjType=GIF\nFilename=bird.gif\nSpede=3\n", "[Obj2] Spede: unknown key"},
      {"[Obj2]\nObjType=GIF\nFilename=nothere.gif\n", "[Obj2] Filename"},
      {"[Obj2]\nObjType=GIF\nFilename=bird.gif\nMotion=fast\n", "[Obj2] Motion: not an integer"},
      {"[Wave3]\nCycle=x\n", "[Wave3] Cycle"},
  };
  for (const auto& c : cases) {
    WriteScene(c.extra);
    // --project-only needs no player, so the only thing that can be wrong is the scene.
    TRun r = Tool("pack " + Q(Dir.File("scene.ini")) + " -o " + Q(Dir.File("x.zrp")) + " --project-only");
    EXPECT_EQ(r.Code, 1) << c.extra;
    // A message starts with the path of scene.ini, a space, then the section and key, so the user
    // can go straight to the line.
    EXPECT_NE(r.Out.find(Dir.File("scene.ini") + " " + c.message), std::string::npos) << r.Out;
  }
  // Replaces the map by one a column narrower; the scene is then written without extras, so the
  // size is its only fault.
  test::WriteFile(Dir.File("map.png"), Bytes(EncodePng(TBitmap32(5, 4, 0))));
  WriteScene();
  TRun r = Tool("pack " + Q(Dir.File("scene.ini")) + " -o " + Q(Dir.File("x.zrp")) + " --project-only");
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Out.find("[Scene] RegionMap: 5 x 4 differs from the background's 6 x 4"), std::string::npos) << r.Out;
  // Every run above named this same output, so one check shows that no failed pack left a file
  // behind.
  EXPECT_FALSE(FileExists(Dir.File("x.zrp")));
}

TEST_F(PackCommand, ProjectOnlyWritesTheProjectFile) {
  WriteScene();
  TRun r = Tool("pack " + Q(Dir.File("scene.ini")) + " -o " + Q(Dir.File("p.zrp")) + " --project-only");
  ASSERT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(test::ReadFile(Dir.File("p.zrp")).substr(0, 8), "ZR060697");
  int64_t offset;
  int32_t count;
  // A bare project has no resource block, so the search must fail; offset and count are there only
  // because the call asks for them.
  EXPECT_FALSE(FindResourceBlock(Dir.File("p.zrp"), offset, count));
}

// The programs must not hold the shifted marker: a scan of their own file has to meet it first
// at the container.
TEST(PackCommandBinaries, HoldNoShiftedMarker) {
  auto marker = ShiftedResourceMarker();
  // Held as a string so that find can look for the whole byte sequence, zero bytes included.
  const std::string shifted(marker.begin(), marker.end());
  const std::vector<std::string> binaries = {LUMI_TOOL_PATH, LUMI_PLAYER_PATH};
  for (const auto& b : binaries) {
    auto bytes = ReadFileBytes(b);
    ASSERT_TRUE(bytes) << b;
    std::string image(bytes->begin(), bytes->end());
    EXPECT_EQ(image.find(shifted), std::string::npos) << b;
    EXPECT_NE(image.find(kResourceMarkerText), std::string::npos) << b;  // the plain form is there
    int64_t offset;
    int32_t count;
    // The search itself has to agree: a program with no container behind it yields no block.
    EXPECT_FALSE(FindResourceBlock(b, offset, count)) << b;
  }
}

}  // namespace
}  // namespace lumi
