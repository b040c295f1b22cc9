// The live preview: the scene in memory read as pack reads it and played by the engine, a wave
// change taken by the running engine, and the scene's sound played as the saver plays it.
#include "studio/ScenePreview.hpp"

#include <gtest/gtest.h>

#include "platform/Clock.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "studio/PreviewSound.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Stripes in both directions, so that moving water shows in every frame.
TBitmap32 Checks(int32_t w, int32_t h) {
  TBitmap32 b(w, h);
  // Tiles of 3 x 3 pixels: (0,0) gives 0 and is dark, (3,0) gives 1 and is light, (3,3) gives 2
  // and is dark again.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.Pixel(x, y) = ((x / 3 + y / 3) % 2) ? 0xFFF0E0D0u : 0xFF102040u;
  return b;
}

// The temporary directory variable points into the test's own folder, so whatever a preview leaves
// behind can be found by listing Temp.
class ScenePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateFolder(Temp));
    test::WriteFile(Dir.File("Cove.png"), Bytes(EncodePng(Checks(64, 48))));
    test::WriteFile(Dir.File("boat.png"), Bytes(EncodePng(TBitmap32(4, 4, 0xFFFFFFFFu))));
    test::WriteFile(Dir.File("chime.wav"), "RIFF chime");
    Doc.Open(Dir.File("Cove.png"));
    // Region 1 covers the picture from row 20 to the bottom, which gives the wave settings water
    // to act on.
    Doc.FillPolygon({{0, 20}, {64, 20}, {64, 48}, {0, 48}}, 1);
  }
  // Still water: the frames stay the same until a wave setting changes.
  void StillWater() {
    // Must run before Start, as a running preview does not take a changed jitter or reflection.
    TWaveParam w = Doc.Waves(1);
    w.Amplitude = 0;
    w.Ripple = 1;
    w.Reflection = 0;
    w.Jitter = 0;
    Doc.SetWaves(1, w);
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  void ExpectNoTemporaryLeft() { EXPECT_TRUE(ListFolder(Temp).empty()) << ListFolder(Temp).front().Name; }

  test::TempDir Dir;
  // Members are initialised in the order of their declaration: Temp needs Dir, and TmpDir needs
  // Temp.
  std::string Temp = Dir.File("tmp");
  test::ScopedEnv TmpDir{test::kTempDirVariable, Temp};
  TSceneDocument Doc;
};

TEST_F(ScenePreview, PlaysTheSceneInMemoryFittedIntoTheCanvas) {
  TScenePreview preview;
  // Without a running preview there is no frame, before the first Start as well as after Stop.
  EXPECT_EQ(preview.NextFrame(), nullptr);
  preview.Start(Doc, {}, 128, 128);
  ASSERT_TRUE(preview.Playing());
  EXPECT_EQ(preview.MediaFolder(), "") << "a scene without objects or sounds needs no files";
  const TBitmap32* frame = preview.NextFrame();
  ASSERT_NE(frame, nullptr);
  // The smaller of the factors 128 / 64 = 2 and 128 / 48 = 2.67 applies to both sides, giving 128
  // x 96.
  EXPECT_EQ(frame->Width(), 128) << "64 x 48 fitted into 128 x 128, proportions kept";
  EXPECT_EQ(frame->Height(), 96);
  preview.Stop();
  EXPECT_FALSE(preview.Playing());
  EXPECT_EQ(preview.NextFrame(), nullptr);
  ExpectNoTemporaryLeft();
}

TEST_F(ScenePreview, ObjectsAndSoundsPlayFromAPrivateFolderThatGoesWithThePreview) {
  Doc.AddObject(Dir.File("boat.png"));
  Doc.SetSoundFile(0, Dir.File("chime.wav"));
  Doc.SetMusicFile(Dir.File("chime.wav"));
  Doc.SetValue("Scene", "MusicVolume", "35");
  TScenePreview preview;
  preview.Start(Doc, {50, true}, 64, 48);
  ASSERT_TRUE(preview.Playing());
  // Kept as a copy, since the path is still needed after Stop to check that the files are gone.
  const std::string folder = preview.MediaFolder();
  ASSERT_FALSE(folder.empty());
  // Files are named by their slot, not by their source, so the same chime can serve as sound0.wav
  // and music.wav. The folder's path ends with its separator.
  EXPECT_EQ(preview.Project()->Sounds[0].FileName, folder + "sound0.wav");
  EXPECT_EQ(preview.Project()->Speed, 50);
  EXPECT_TRUE(FileExists(folder + "sound0.wav"));
  EXPECT_TRUE(FileExists(folder + "obj0.png"));
  EXPECT_EQ(preview.Sound().MusicPath, folder + "music.wav");
  EXPECT_TRUE(preview.Sound().MusicOn);
  EXPECT_TRUE(preview.Sound().SoundOn);
  EXPECT_EQ(preview.Sound().MusicVolume, 35);
  EXPECT_NE(preview.NextFrame(), nullptr);
  preview.Stop();
  EXPECT_FALSE(FileExists(folder + "sound0.wav"));
  ExpectNoTemporaryLeft();
}

TEST_F(ScenePreview, AWaveChangeShowsInTheNextFrameWithoutAStart) {
  StillWater();
  TScenePreview preview;
  preview.Start(Doc, {}, 64, 48);
  // Kept to prove by its address that the update did not build a new project.
  const TProject* playing = preview.Project();
  // Copied, because a later frame may be drawn into the bitmap the pointer refers to.
  const TBitmap32 first = *preview.NextFrame();
  // Two equal frames are the baseline; if they differed by themselves, the change checked below
  // would prove nothing about the waves.
  EXPECT_EQ(Pixels(*preview.NextFrame()), Pixels(first)) << "still water";

  TWaveParam w = Doc.Waves(1);
  w.Amplitude = 6;
  w.Frequency = 30;
  w.WaveSpeed = 20;
  Doc.SetWaves(1, w);
  EXPECT_TRUE(preview.UpdateWaves(Doc));
  EXPECT_EQ(preview.Project(), playing) << "the same engine and project play on";
  // Region 1 is entry 0. The canvas has the scene's own size, so the amplitude of 6 arrives
  // unscaled.
  EXPECT_EQ(preview.Project()->WaveParams[0].Amplitude, 6);
  EXPECT_NE(Pixels(*preview.NextFrame()), Pixels(first)) << "the waves show in the next frame";

  // The jitter is only taken at the start: the preview keeps playing as it was.
  w.Jitter = 3;
  Doc.SetWaves(1, w);
  // The document keeps the new jitter of 3 while the running project stays at 0; the false result
  // tells the caller that a new start is needed.
  EXPECT_FALSE(preview.UpdateWaves(Doc));
  EXPECT_EQ(preview.Project()->WaveParams[0].Jitter, 0);
  EXPECT_TRUE(preview.Playing());
}

TEST(PlayingWaves, SizesScaleAsTheSceneWasFittedAndStartOnlyFieldsRefuse) {
  std::array<TWaveParam, 8> playing{};
  // The jitter is compared after scaling: 1 x 2.0 equals the playing 2, so it does not count as a
  // change and the update is accepted.
  playing[0].Jitter = 2;  // 1 authored, scaled by 2
  // Two authored regions against eight playing ones: the list may be shorter.
  std::vector<TWaveParam> authored(2);
  authored[0].Amplitude = 5;
  authored[0].Jitter = 1;
  authored[0].Frequency = 33;
  authored[1].WaveType = 3;
  ASSERT_TRUE(UpdatePlayingWaves(authored, 1.5, 2.0, playing));
  EXPECT_EQ(playing[0].Amplitude, 8) << "5 x 1.5 rounded";
  EXPECT_EQ(playing[0].Frequency, 33);
  EXPECT_EQ(playing[1].WaveType, 3);

  struct TCase {
    const char* Name;
    void (*Change)(TWaveParam&);
  } refused[] = {
      {"jitter", [](TWaveParam& w) { w.Jitter = 4; }},
      {"reflection", [](TWaveParam& w) { w.Reflection = 1; }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    auto changed = authored;
    // Region 1 gets an acceptable change and region 2 the refused one. If regions were written
    // while being checked, the amplitude would already be 14 (9 x 1.5 rounded) at the refusal.
    changed[0].Amplitude = 9;
    c.Change(changed[1]);
    const auto before = playing;
    EXPECT_FALSE(UpdatePlayingWaves(changed, 1.5, 2.0, playing));
    EXPECT_EQ(playing[0].Amplitude, before[0].Amplitude) << "nothing changes";
  }
}

class PreviewSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is set globally, so TearDown has to take it back before the fixture that owns it
    // is destroyed.
    SetClock(&Clock);
    test::WriteFile(Dir.File("loop.wav"), "RIFF loop");
    test::WriteFile(Dir.File("tick.wav"), "RIFF tick");
    Project.Sounds[0] = {Dir.File("loop.wav"), 0, 0, 0};
    // With both delays equal the time of the play is fixed, and the test can check just before and
    // at 3 seconds.
    Project.Sounds[1] = {Dir.File("tick.wav"), 2, 3, 3};  // every 3 seconds
    Project.Sounds[2] = {Dir.File("gone.wav"), 0, 0, 0};  // no such file: never plays
  }
  void TearDown() override { SetClock(nullptr); }

  test::TempDir Dir;
  TSimulatedClock Clock{1000};
  TProject Project;
  test::TFakeSound Sound;
  test::TFakeMusic Music;
};

TEST_F(PreviewSound, SlotsPlayOnTheSaversScheduleAndTheMusicLoops) {
  TPreviewSoundPlayer player(Sound, Music);
  // The switches and volumes are music on, slots on, music at 40 and slots at 60. No tune.wav is
  // written, since the fake music merely records what it is asked to open.
  player.Start(Project, {Dir.File("tune.wav"), true, true, 40, 60});
  ASSERT_EQ(Music.Opened, std::vector<std::string>{Dir.File("tune.wav")});
  EXPECT_EQ(Music.Volumes, std::vector<int32_t>{40});
  EXPECT_EQ(Music.Plays, 1);
  // Asserted, because the next lines read the first recorded play.
  ASSERT_EQ(Sound.PlaysOf(0), 1);
  EXPECT_TRUE(Sound.Plays[0].Loop);
  EXPECT_EQ(Sound.Plays[0].Centibels, CentibelsOfVolume(60));
  // A slot with a delay waits for it first and does not sound at the start.
  EXPECT_EQ(Sound.PlaysOf(1), 0);

  // At 2 seconds the slot is not due; one more second brings it to its delay of 3.
  Clock.Advance(2000);
  player.Tick();
  EXPECT_EQ(Sound.PlaysOf(1), 0);
  Clock.Advance(1000);
  player.Tick();
  EXPECT_EQ(Sound.PlaysOf(1), 1);
  EXPECT_EQ(Sound.PlaysOf(0), 1) << "a looping slot starts once";
  EXPECT_EQ(Sound.PlaysOf(2), 0);

  Music.FinishTrack();
  player.Tick();
  EXPECT_EQ(Music.Plays, 2) << "the music starts again at its end";

  player.Stop();
  EXPECT_FALSE(Music.IsOpen);
  // Ten seconds would be enough for three more plays of the timed slot.
  Clock.Advance(10000);
  player.Tick();
  EXPECT_EQ(Sound.PlaysOf(1), 1) << "silent once stopped";
}

TEST_F(PreviewSound, TheScenesSwitchesKeepMusicOrSlotsSilent) {
  TPreviewSoundPlayer player(Sound, Music);
  player.Start(Project, {Dir.File("tune.wav"), false, true, 40, 60});
  EXPECT_TRUE(Music.Opened.empty());
  EXPECT_EQ(Sound.PlaysOf(0), 1);
  // The fakes keep counting over both starts, so the single play of slot 0 is the one from the
  // first start.
  player.Start(Project, {Dir.File("tune.wav"), true, false, 40, 60});
  EXPECT_EQ(Music.Opened.size(), 1u);
  EXPECT_EQ(Sound.PlaysOf(0), 1) << "no slot started with the sound off";
}

}  // namespace
}  // namespace lumi
