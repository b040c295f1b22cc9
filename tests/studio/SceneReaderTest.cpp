// A description read into a packed scene's parts: from a folder (as pack reads it) and from the
// same description in memory (as the preview reads it) alike.
#include "studio/SceneReader.hpp"

#include <gtest/gtest.h>

#include "platform/codecs/PictureEncoding.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Writes one scene folder that fills each part of a packed scene: texts, pictures, waves, weather,
// a sound, an object and music.
class SceneReader : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(Dir.File("photo.png"), Bytes(EncodePng(TBitmap32(8, 6, 0xFF204060u))));
    TBitmap32 map(8, 6, 0xFF000000u);
    // The bottom row belongs to region 2, the region the [Wave2] section describes.
    for (int32_t x = 0; x < 8; ++x) map.Pixel(x, 5) = ColourOfRegionIndex(2);
    test::WriteFile(Dir.File("map.png"), Bytes(EncodePng(map)));
    test::WriteFile(Dir.File("boat.png"), Bytes(EncodePng(TBitmap32(2, 2, 0xFFFFFFFFu))));
    // The title is stored as UTF-8, where the umlaut takes two bytes; the reader has to turn it
    // into one.
    test::WriteFile(Dir.File("title.txt"), "Bucht am M\xC3\xA4rz");
    test::WriteFile(Dir.File("chime.wav"), "RIFF chime");
    test::WriteFile(Dir.File("tune.ogg"), "OggS tune");
    test::WriteFile(Dir.File("scene.ini"),
                    "[Scene]\nTitleFile=title.txt\nDescription=Evening\nBackground=photo.png\nRegionMap=map.png\n"
                    "Music=tune.ogg\nMusicVolume=30\nSoundVolume=70\n"
                    "[Wave2]\nAmplitude=7\nReflection=1\n[Weather]\nKind=2\nAmount=300\n"
                    "[Sound0]\nFilename=chime.wav\nStoredName=Glocke.wav\nPlayMode=2\nMinDelay=5\n"
                    "[Obj0]\nObjType=IMG\nFilename=boat.png\nOpacity=6\n");
  }
  test::TempDir Dir;
};

TEST_F(SceneReader, AFolderAndTheSameDescriptionInMemoryReadAlike) {
  const TReadScene fromFolder = ReadScene(TSceneSource::FromFile(Dir.File("scene.ini")), "Bay.scr");
  // Holds the same folder in memory, so any difference in the results comes from the way of
  // reading.
  const TSceneDescription description = ReadDescriptionFolder(Dir.File("scene.ini"));
  const TReadScene inMemory = ReadScene(TSceneSource::FromDescription(description, "Bay"), "Bay.scr");

  // Comparing the written project files covers every field that reaches a project, without naming
  // them one by one.
  EXPECT_EQ(WriteProjectFile(inMemory.Project), WriteProjectFile(fromFolder.Project));
  // Asserted so that the loop cannot index past the shorter list.
  ASSERT_EQ(inMemory.Media.size(), fromFolder.Media.size());
  for (size_t i = 0; i < fromFolder.Media.size(); ++i) {
    EXPECT_EQ(inMemory.Media[i].Name, fromFolder.Media[i].Name);
    EXPECT_EQ(inMemory.Media[i].Bytes, fromFolder.Media[i].Bytes);
  }
  // What the parts hold.
  const TProjectData& p = fromFolder.Project;
  EXPECT_EQ(p.Title, "Bucht am M\xE4rz") << "Windows-1252 in the project";
  // Sections count from 1 and the array from 0, so [Wave2] lands in entry 1.
  EXPECT_EQ(p.Waves[1].Amplitude, 7);
  EXPECT_EQ(p.Weather.Amount, 300);
  // StoredName goes before Filename in the project, while the sound's bytes still come from
  // chime.wav.
  EXPECT_EQ(p.Sounds[0].FileName, "Glocke.wav");
  EXPECT_EQ(p.Sounds[0].MinDelay, 5);
  EXPECT_NE(p.ObjectsText.find("Filename=boat.png"), std::string::npos) << p.ObjectsText;
  EXPECT_EQ(p.RegionMap[0], 8);
  std::vector<std::string> names;
  for (const auto& m : fromFolder.Media) names.push_back(m.Name);
  // Media are listed as sounds, objects, music and renamed by their role; the source's extension
  // stays, so tune.ogg becomes music.ogg.
  EXPECT_EQ(names, (std::vector<std::string>{"sound0.wav", "obj0.png", "music.ogg"}));
  // The header keeps the music's own name, unlike the media list.
  EXPECT_EQ(fromFolder.Header.MusicFile, "tune.ogg");
  // The scene sets no switch for music or sound, and both come out as on.
  EXPECT_TRUE(fromFolder.Header.Music);
  EXPECT_TRUE(fromFolder.Header.Sound);
  EXPECT_EQ(fromFolder.Header.MusicVolume, 30);
  EXPECT_EQ(fromFolder.Header.SoundVolume, 70);
  EXPECT_NE(p.BuildSettings.find("Filename=Bay.exe"), std::string::npos) << "made from the output's name";
}

TEST_F(SceneReader, FaultsNameTheDescriptionSectionKeyAndReason) {
  const TSceneDescription good = ReadDescriptionFolder(Dir.File("scene.ini"));
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Value;
    std::string Expected;
  } cases[] = {
      {"Wave1", "Cycle", "12x", "Bay [Wave1] Cycle: not an integer: '12x'"},
      {"Scene", "RegionMap", "nowhere.png", "Bay [Scene] RegionMap: cannot read nowhere.png"},
      {"Scene", "Background", "chime.wav", "Bay [Scene] Background: chime.wav is not a JPEG or PNG picture"},
      {"Obj0", "ObjType", "BMP", "Bay [Obj0] ObjType: must be GIF or IMG, not 'BMP'"},
      {"Obj0", "Wobble", "1", "Bay [Obj0] Wobble: unknown key"},
  };
  for (const auto& c : cases) {
    // Each case spoils a fresh copy, so the fault expected is the one fault in the description.
    TSceneDescription d = good;
    // Replaces a value or adds a key: [Wave1] is not in the good scene and first appears here.
    d.Ini.WriteString(c.Section, c.Key, c.Value);
    try {
      ReadScene(TSceneSource::FromDescription(d, "Bay"), "Bay.scr");
      ADD_FAILURE() << "no error for " << c.Expected;
    } catch (const std::runtime_error& e) {
      // The whole message is compared, since its form, source, section, key and reason, is what
      // leads a user to the wrong entry.
      EXPECT_EQ(std::string(e.what()), c.Expected);
    }
  }
}

}  // namespace
}  // namespace lumi
