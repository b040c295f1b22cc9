/*
 * Builds project files, loads them into TProject and compares the resulting model, the error text
 * or both. Most cases start from a valid project, either the hand-laid reference bytes or
 * SmallProject, and change one thing before WriteProjectFile turns it into bytes. LoadBytes then
 * takes those bytes through a real file, and one test sends the same bytes through memory as well.
 * The last two tests need no project file: they fill a TProject directly and check how media paths
 * are rewritten and build settings are read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/codecs/PictureEncoding.hpp"
#include "platform/IniStore.hpp"
#include "scene/HandLaidProject.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uZRProject.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

// A small valid project (4 x 3 background, no water) for the cases the hand-laid file does not cover.
TProjectData SmallProject() {
  TProjectData d;
  d.Title = "Small";
  // Map and background must agree in size, or the load is refused. Whoever changes one of them has
  // to change the other.
  d.RegionMap = EmptyRunMap(4, 3);
  d.BackgroundJpeg = EncodeJpeg(TBitmap32(4, 3, 0xFF808080));
  return d;
}

// Writes to the same file name on each call, so a second load in one folder replaces the first
// file. On false the reason is in p.LastError.
bool LoadBytes(TProject& p, const test::TempDir& dir, const std::vector<uint8_t>& bytes) {
  std::string path = dir.File("p.zrp");
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return p.LoadFromFile(path);
}

TEST(ZRProjectLoad, HandLaidReferenceFile) {
  auto hand = test::MakeHandLaidProject();
  test::TempDir dir;
  TProject p;
  p.SetSpeed(140);
  std::vector<uint8_t> bytes(hand.Bytes.begin(), hand.Bytes.end());
  ASSERT_TRUE(LoadBytes(p, dir, bytes)) << p.LastError;
  EXPECT_EQ(p.Title, "Lakeside");
  EXPECT_EQ(p.DesignWidth, 721);
  EXPECT_EQ(p.DesignHeight, 495);
  EXPECT_EQ(p.WaveMap.Width(), 721);
  EXPECT_EQ(p.Speed, 140);  // a load leaves the speed alone
  EXPECT_EQ(p.SoundCount(), 0);
  EXPECT_EQ(p.Weather.Kind, 0);
  EXPECT_EQ(p.Weather.Opacity, 0);
  ASSERT_EQ(p.Objects.Items.size(), 5u);
  // The cast gives null for an object of another type, so the assertion below must come before the
  // pointer is used.
  auto* gull = dynamic_cast<TAnimImgObject*>(p.Objects.Items[2].get());
  ASSERT_NE(gull, nullptr);
  EXPECT_EQ(gull->FileName, "E:\\p\\gull.gif");
  EXPECT_EQ(p.ExtraInfo.ScrFileName, "C:\\Out\\Lakeside.scr");
  EXPECT_EQ(p.ExtraInfo.ExeFileName, "C:\\My Scenes\\Lakeside.exe");
  EXPECT_EQ(p.ExtraInfo.ExeMusicFile, "D:\\m\\tune.mp3");
  EXPECT_TRUE(p.ExtraInfo.ExeMusic);
  EXPECT_FALSE(p.ExtraInfo.ExeSound);
  EXPECT_TRUE(p.ExtraInfo.ScrSound);

  // Cut after the weather record: loads, with no objects and default records 4 .. 7.
  bytes.resize(hand.EndOfWeather);
  // Loads into the project that is already filled: the five objects of the first load must be
  // gone, not kept beside the new data.
  ASSERT_TRUE(LoadBytes(p, dir, bytes)) << p.LastError;
  EXPECT_EQ(p.Objects.Items.size(), 0u);
  EXPECT_EQ(p.SoundCount(), 0);
  EXPECT_EQ(p.WaveParams[7].Cycle, 360);
  EXPECT_EQ(p.ExtraInfo.ExeFileName, "");
}

TEST(ZRProjectLoad, FailedLoadLeavesAnEmptyScene) {
  test::TempDir dir;
  TProject p;
  // Weather, a sound and an object are set so that the first load fills the model. Otherwise the
  // checks after the failed load would pass on a project that had been empty from the start.
  TProjectData d = SmallProject();
  d.Weather.Kind = 1;
  d.Sounds[0].FileName = "a.wav";
  d.ObjectsText = "[Obj0]\r\nObjType=IMG\r\nFilename=x.png\r\n";
  ASSERT_TRUE(LoadBytes(p, dir, WriteProjectFile(d))) << p.LastError;
  ASSERT_EQ(p.Objects.Items.size(), 1u);

  // Only the magic differs from the data that has just loaded.
  d.Magic = "ZR060698";
  EXPECT_FALSE(LoadBytes(p, dir, WriteProjectFile(d)));
  EXPECT_EQ(p.LastError, "Incorrect Project File!");
  EXPECT_TRUE(p.Background.Empty());
  EXPECT_TRUE(p.WaveMap.Empty());
  EXPECT_EQ(p.Weather.Kind, 0);
  EXPECT_EQ(p.Objects.Items.size(), 0u);
  EXPECT_EQ(p.SoundCount(), 0);
  EXPECT_EQ(p.Title, "");
  EXPECT_EQ(p.Speed, 100);

  TProject fresh;
  EXPECT_FALSE(fresh.LoadFromFile(dir.File("missing.zrp")));
  EXPECT_NE(fresh.LastError, "");
}

// A project in memory loads into the same model as the same bytes in a file; a failure reports
// the file's message with "<memory>" where the path stood.
TEST(ZRProjectLoad, BytesInMemoryLoadLikeTheSameFile) {
  auto hand = test::MakeHandLaidProject();
  TProjectData unequal = SmallProject();
  unequal.RegionMap = EmptyRunMap(5, 3);
  const auto unequalBytes = WriteProjectFile(unequal);
  // The cases do not say whether they load. The file's result is the measure, and memory has to
  // match it in success and in failure.
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"hand-laid file", hand.Bytes},
      {"cut after the weather record", hand.Bytes.substr(0, hand.EndOfWeather)},
      {"cut inside the region map", hand.Bytes.substr(0, 880)},
      {"bad magic", "ZR060698" + hand.Bytes.substr(8)},
      {"map and background differ in size", std::string(unequalBytes.begin(), unequalBytes.end())},
  };
  test::TempDir dir;
  const std::string path = dir.File("p.zrp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile(path, c.bytes);
    TProject fromFile, fromBytes;
    const bool loaded = fromFile.LoadFromFile(path);
    EXPECT_EQ(fromBytes.LoadFromBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), loaded);
    std::string expected = fromFile.LastError;
    // Only a message that contains the path is changed; one such as "Incorrect Project File!" is
    // compared as it is.
    if (auto at = expected.find(path); at != std::string::npos) expected.replace(at, path.size(), "<memory>");
    EXPECT_EQ(fromBytes.LastError, expected);
    EXPECT_EQ(fromBytes.Title, fromFile.Title);
    EXPECT_EQ(Pixels(fromBytes.Background), Pixels(fromFile.Background));
    EXPECT_EQ(Pixels(fromBytes.WaveMap), Pixels(fromFile.WaveMap));
    EXPECT_EQ(fromBytes.Objects.Items.size(), fromFile.Objects.Items.size());
    EXPECT_EQ(fromBytes.SoundCount(), fromFile.SoundCount());
    EXPECT_EQ(fromBytes.ExtraInfo.ExeFileName, fromFile.ExtraInfo.ExeFileName);
    // Comparing the stored records covers each field that is written to one, without naming the
    // fields here.
    for (size_t i = 0; i < 8; ++i) {
      uint8_t a[TWaveParam::kRecordSize], b[TWaveParam::kRecordSize];
      fromFile.WaveParams[i].ToRecord(a);
      fromBytes.WaveParams[i].ToRecord(b);
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "wave " << i;
    }
  }
}

TEST(ZRProjectLoad, PictureFailuresFailTheLoad) {
  test::TempDir dir;
  struct Case {
    const char* what;
    TProjectData data;
  };
  // Each case begins as a valid project and gets a single defect through cases.back(), so that
  // defect alone explains the failure.
  std::vector<Case> cases;
  cases.push_back({"empty background", SmallProject()});
  cases.back().data.BackgroundJpeg.clear();
  cases.push_back({"map and background differ in size", SmallProject()});
  cases.back().data.RegionMap = EmptyRunMap(5, 3);
  cases.push_back({"map runs past the last row", SmallProject()});
  // The first two values of a map are its width and height, so this one has 12 pixels to fill.
  cases.back().data.RegionMap = {4, 3, 130};
  cases.push_back({"oversize map", SmallProject()});
  cases.back().data.RegionMap = {20000, 3};
  // A picture that says it is 20000 pixels wide is refused before anything is allocated for it.
  cases.push_back({"oversize background", SmallProject()});
  // A reference into the vector: adding another case while it is in use could move the elements
  // and leave it dangling.
  auto& jpg = cases.back().data.BackgroundJpeg;
  // Starts behind the two-byte marker that opens a JPEG. After FF C0 come two bytes of length, one
  // of precision and two of height, so the width lies at i + 7 and i + 8. 20000 is 0x4E20 and is
  // written as 4E 20. The bound on i + 8 keeps both writes inside the data.
  for (size_t i = 2; i + 8 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {  // start of frame: height, then width, big-endian
      jpg[i + 7] = uint8_t(20000 >> 8);
      jpg[i + 8] = uint8_t(20000 & 0xFF);
      break;
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TProject p;
    EXPECT_FALSE(LoadBytes(p, dir, WriteProjectFile(c.data)));
    EXPECT_NE(p.LastError, "");
  }
  TProject p;
  // Relies on the oversize background being the last case; a case added after it would break the
  // message check below.
  LoadBytes(p, dir, WriteProjectFile(cases.back().data));
  // The message names the limit.
  EXPECT_NE(p.LastError.find("20000 x 3 pixels is over the limit of 16384 pixels a side"), std::string::npos)
      << p.LastError;
  // A map that claims the largest picture in eight bytes is refused for its size, never painted.
  TProjectData huge = SmallProject();
  // The division rounds down to 3906, so 16384 x 3906 is 63995904 pixels and stays within both
  // limits. What refuses the map is the comparison with the 4 x 3 background.
  huge.RegionMap = {kMaxPictureSide, int32_t(kMaxPicturePixels / kMaxPictureSide)};
  TProject q;
  EXPECT_FALSE(LoadBytes(q, dir, WriteProjectFile(huge)));
  EXPECT_EQ(q.LastError, "The region map (16384 x 3906) and the background (4 x 3) differ in size");
  EXPECT_TRUE(q.WaveMap.Empty());
}

// A project can carry one sound name apart from its eight slots. Loading puts it into the first
// free slot unless it is empty, is "<NO SOUND>" in upper, lower or mixed case, or finds no slot
// free. With "bell.wav" and three slots in use it lands in slot 3 and the count becomes 4.
TEST(ZRProjectLoad, SingleSoundNameTakesTheFirstFreeSlot) {
  test::TempDir dir;
  struct Case {
    const char* name;
    int usedSlots;
    int expectedCount;  // SoundCount after the load
  };
  const Case cases[] = {
      {"bell.wav", 0, 1}, {"bell.wav", 3, 4}, {"<NO SOUND>", 0, 0}, {"<no sound>", 2, 2},
      {"<No Sound>", 0, 0}, {"", 1, 1},       {"bell.wav", 8, 8},   // no room: the name is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.usedSlots) + " slots in use");
    TProjectData d = SmallProject();
    d.SoundName = c.name;
    for (int i = 0; i < c.usedSlots; ++i) {
      d.Sounds[size_t(i)].FileName = "s" + std::to_string(i) + ".wav";
      // Differs from the 0 expected in the slot that takes the single name, so a mode copied from
      // a neighbour would show.
      d.Sounds[size_t(i)].PlayMode = 2;
    }
    // The first free slot has the index usedSlots. With eight in use that would be one past the
    // end, so the index stops at 7.
    d.Sounds[size_t(std::min(c.usedSlots, 7))].MinDelay = 9;  // delays of the free slot stay
    TProject p;
    ASSERT_TRUE(LoadBytes(p, dir, WriteProjectFile(d))) << p.LastError;
    EXPECT_EQ(p.SoundCount(), c.expectedCount);
    // True only where the name was placed; in the other cases there is no new slot to look at.
    if (c.expectedCount > c.usedSlots) {
      const TSoundRec& s = p.Sounds[size_t(c.usedSlots)];
      EXPECT_EQ(s.FileName, c.name);
      EXPECT_EQ(s.PlayMode, 0);
      EXPECT_EQ(s.MinDelay, 9);
    }
    if (c.usedSlots == 8) {
      // With the slots full, the last one must keep its own name and not be overwritten.
      EXPECT_EQ(p.Sounds[7].FileName, "s7.wav");
    }
  }
}

TEST(ZRProjectLoad, WeatherOpacityDefaults) {
  test::TempDir dir;
  // Kind, stored opacity, expected opacity. A stored 0 is replaced by 9 for kind 1 and by 6 for
  // kind 2, and stays 0 for kinds 0 and 5. Another value is kept, as in {2, 4, 4}.
  const int32_t cases[][3] = {{1, 0, 9}, {2, 0, 6}, {2, 4, 4}, {0, 0, 0}, {1, 3, 3}, {5, 0, 0}};
  for (const auto& [kind, opacity, expected] : cases) {
    TProjectData d = SmallProject();
    d.Weather.Kind = kind;
    d.Weather.Opacity = opacity;
    TProject p;
    ASSERT_TRUE(LoadBytes(p, dir, WriteProjectFile(d)));
    EXPECT_EQ(p.Weather.Opacity, expected) << kind << " " << opacity;
  }
}

TEST(ZRProjectMedia, RelocateMediaPointsAtTheExtractedFiles) {
  TProject p;
  p.Sounds[0].FileName = "D:\\x\\bell.wav";
  p.Sounds[1].FileName = "noext";
  p.Sounds[3].FileName = "E:\\after\\the\\gap.wav";  // slot 2 is free: not counted, not moved
  EXPECT_EQ(p.SoundCount(), 2);
  p.Objects.LoadFromText(
      "[Obj0]\r\nObjType=GIF\r\nFilename=a.gif\r\n[Obj1]\r\nObjType=IMG\r\nFilename=C:\\pic\r\n"
      "[Obj2]\r\nObjType=GIF\r\nFilename=E:\\p\\cat.gif\r\n");
  ASSERT_EQ(p.Objects.Items.size(), 3u);
  // The new name is the folder, then "sound" or "obj" with the index, then the old extension:
  // "E:\p\cat.gif" at index 2 becomes "obj2.gif", and "noext" becomes "sound1". The folder is put
  // in front as it is, so it has to end with a separator.
  p.RelocateMedia("/t/scene.scr/");
  EXPECT_EQ(p.Sounds[0].FileName, "/t/scene.scr/sound0.wav");
  EXPECT_EQ(p.Sounds[1].FileName, "/t/scene.scr/sound1");
  EXPECT_EQ(p.Sounds[3].FileName, "E:\\after\\the\\gap.wav");
  // Casting to a reference throws if the object has another type, which fails the test. The name
  // is read at the time of the call, so after the move.
  auto file = [&](int i) { return dynamic_cast<TAnimImgObject&>(*p.Objects.Items[size_t(i)]).FileName; };
  EXPECT_EQ(file(0), "/t/scene.scr/obj0.gif");
  EXPECT_EQ(file(1), "/t/scene.scr/obj1");
  EXPECT_EQ(file(2), "/t/scene.scr/obj2.gif");
}

TEST(ZRProjectMedia, ReadBuildSettingsFromCommaText) {
  TProject p;
  // The settings are the lines of an INI text joined into one string. The spaces and double quotes
  // in the file name have to survive the joining and the splitting.
  p.ReadBuildSettings(JoinCommaText({"[BuildScr]", "Filename=C:\\My Scenes\\Lake \"Blue\".scr", "MusicFile=",
                                     "Music=1", "", "[BuildExe]", "Filename=C:\\Lake.exe", "Music=0", "Sound=0", ""}));
  EXPECT_EQ(p.ExtraInfo.ScrFileName, "C:\\My Scenes\\Lake \"Blue\".scr");
  EXPECT_TRUE(p.ExtraInfo.ScrMusic);
  EXPECT_TRUE(p.ExtraInfo.ScrSound);  // missing: true
  EXPECT_EQ(p.ExtraInfo.ExeFileName, "C:\\Lake.exe");
  EXPECT_FALSE(p.ExtraInfo.ExeSound);
  EXPECT_EQ(p.ExtraInfo.ExeMusicFile, "");

  // Reads into the same project again: the earlier values must give way to the defaults, where a
  // missing Sound is true and a missing Music is false.
  p.ReadBuildSettings("");
  EXPECT_EQ(p.ExtraInfo.ScrFileName, "");
  EXPECT_TRUE(p.ExtraInfo.ExeSound);
  EXPECT_FALSE(p.ExtraInfo.ExeMusic);
}

}  // namespace
}  // namespace lumi
