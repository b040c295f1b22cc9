// The saver's sounds through SDL2_mixer on SDL's disk driver: the samples the device received
// are read back and checked for the sound that should be there. The saver's logic runs on a
// simulated clock; the short real pauses between frames only let the device's thread play.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "bindings/sdl/SdlSound.hpp"
#include "saver/FStndAlneScr.hpp"
#include "saver/SaverFixtures.hpp"
#include "saver/SaverWindowProbe.hpp"
#include "support/TempDir.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

struct TOutput {
  std::vector<int16_t> Left, Right;
  int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) const {
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
  }
  // Number of frames whose left or right sample is not silent.
  size_t SoundingFrames() const {
    size_t n = 0;
    for (size_t i = 0; i < Left.size(); ++i) n += (std::abs(Left[i]) > 50 || std::abs(Right[i]) > 50) ? 1 : 0;
    return n;
  }
  size_t FirstSounding() const {
    for (size_t i = 0; i < Left.size(); ++i)
      if (std::abs(Left[i]) > 50 || std::abs(Right[i]) > 50) return i;
    return Left.size();
  }
};

class SoundEffectAudio : public ::testing::Test {
 protected:
  TempDir Home, Runtime, Out;
  TSimulatedClock SimClock{5000};
  TFakeWindow Window;
  std::unique_ptr<TSdlAudioDevice> Device;
  std::unique_ptr<TSdlSound> Sound;
  std::unique_ptr<TSdlMusic> Music;
  std::unique_ptr<TfmStndAlneScr> Form;
  ScopedEnv TmpDir{"TMPDIR", Runtime.Path()};
  ScopedEnv Driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv DiskFile{"SDL_DISKAUDIOFILE", Out.File("out.raw")};

  void SetUp() override {
    Device = std::make_unique<TSdlAudioDevice>();
    Sound = std::make_unique<TSdlSound>(*Device);
    Music = std::make_unique<TSdlMusic>(*Device);
  }
  void TearDown() override {
    Form.reset();
    Music.reset();
    Sound.reset();
    Device.reset();
  }

  TfmStndAlneScr& Show(const TSceneSpec& sceneSpec, const std::string& settings = "") {
    const std::string exe = Home.File("Sound.scr");
    WriteSceneFile(exe, SceneContainer(sceneSpec));
    WriteFile(Home.File("Sound.ini"), "[Config]\r\n" + settings);
    Form = std::make_unique<TfmStndAlneScr>(exe, ReadUserSettings(SettingsFileName(exe)), Window, *Sound, *Music,
                                            OwnWindowPlacement(exe), SimClock);
    Window.Attach(*Form);
    Form->FormCreate();
    Form->FormShow();
    return *Form;
  }
  // Frames as the event loop runs them: notifications, then a frame step.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      Form->DispatchNotifications();
      SimClock.Advance(Form->FrameStep());
      std::this_thread::sleep_for(std::chrono::milliseconds(32));
    }
  }
  TOutput Finish() {
    Form->FormClose();
    Form->FormDestroy();
    Form.reset();
    Music.reset();
    Sound.reset();
    Device.reset();  // closes the device, which closes the output file
    TOutput out;
    auto bytes = ReadFileBytes(Out.File("out.raw"));
    if (!bytes) return out;
    for (size_t i = 0; i + 3 < bytes->size(); i += 4) {
      out.Left.push_back(int16_t(uint16_t((*bytes)[i]) | uint16_t((*bytes)[i + 1]) << 8));
      out.Right.push_back(int16_t(uint16_t((*bytes)[i + 2]) | uint16_t((*bytes)[i + 3]) << 8));
    }
    return out;
  }
};

TSceneSpec WithSounds(std::vector<TSoundRec> slots, std::vector<TContainerResource> media, int32_t volume = 100) {
  TSceneSpec sceneSpec;
  sceneSpec.Sounds = std::move(slots);
  sceneSpec.Media = std::move(media);
  sceneSpec.Header.SoundVolume = volume;
  return sceneSpec;
}

constexpr int32_t kMs = 44;  // frames per millisecond, near enough

TEST_F(SoundEffectAudio, LoopingSlotPlaysOnPastItsLength) {
  Show(WithSounds({{"D:\\s\\surf.wav", 0, 0, 0}}, {{"sound0.wav", SquareWav(50 * kMs, 8000, 8000)}}));
  ASSERT_EQ(TSaverWindowProbe::SoundEffect(*Form)->GetMode(), TSoundEffect::kChannelsWorking);
  Play(30);
  EXPECT_EQ(Mix_Playing(0), 1);
  const TOutput out = Finish();
  EXPECT_EQ(out.Peak(out.Left), 8000);
  // About a second of sound from a sound of 50 ms.
  EXPECT_GT(out.SoundingFrames(), size_t(10 * 50 * kMs));
}

TEST_F(SoundEffectAudio, FixedIntervalOfZeroRestartsEveryFrame) {
  // A rising ramp of half a second: the value reached tells how long it played undisturbed.
  Show(WithSounds({{"D:\\s\\tick.wav", 2, 0, 0}}, {{"sound0.wav", RampWav(500 * kMs, 1)}}));
  Play(30);
  const TOutput out = Finish();
  const int peak = out.Peak(out.Left);
  EXPECT_GT(peak, 200) << "the sound never played";
  // Restarted about every 32 ms; never near the ramp's end.
  EXPECT_LT(peak, 125 * kMs) << "the sound was not restarted";
  EXPECT_GT(out.SoundingFrames(), size_t(500 * kMs));
}

TEST_F(SoundEffectAudio, MissingSlotIsSilentWhileItsNeighboursPlayOnTheirOwnChannels) {
  Show(WithSounds({{"D:\\s\\left.wav", 0, 0, 0}, {"D:\\s\\gone.wav", 0, 0, 0}, {"D:\\s\\right.wav", 0, 0, 0}},
                  {{"sound0.wav", SquareWav(100 * kMs, 6000, 0)}, {"sound2.wav", SquareWav(100 * kMs, 0, 7000)}}));
  Play(10);
  EXPECT_EQ(Mix_Playing(0), 1);
  EXPECT_EQ(Mix_Playing(1), 0);
  EXPECT_EQ(Mix_Playing(2), 1);
  const TOutput out = Finish();
  EXPECT_EQ(out.Peak(out.Left), 6000);
  EXPECT_EQ(out.Peak(out.Right), 7000);
}

TEST_F(SoundEffectAudio, SoundVolume25PlaysThirtyDecibelsDown) {
  Show(WithSounds({{"D:\\s\\surf.wav", 0, 0, 0}}, {{"sound0.wav", SquareWav(100 * kMs, 16000, 16000)}}, 25));
  Play(10);
  const TOutput out = Finish();
  const int peak = out.Peak(out.Left);
  ASSERT_GT(peak, 0);
  const double db = 20.0 * std::log10(double(peak) / 16000.0);
  EXPECT_NEAR(db, -30.0, 0.5) << "peak " << peak;
}

TEST_F(SoundEffectAudio, MusicStartsAgainAfterItEnds) {
  TSceneSpec sceneSpec;
  sceneSpec.Header.Music = true;
  sceneSpec.Header.MusicFile = "C:\\Media\\theme.wav";
  sceneSpec.Header.MusicVolume = 50;
  sceneSpec.Media = {{"music.wav", SquareWav(150 * kMs, 5000, 5000)}};
  Show(sceneSpec);
  Play(40);  // about 1.3 s: the 150 ms track many times over
  Form->DispatchNotifications();  // an end that came during the last frame's pause
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  const TOutput out = Finish();
  // "MusicVolume" 50: half the mixer's scale.
  EXPECT_NEAR(out.Peak(out.Left), 2500, 100);
  const size_t first = out.FirstSounding();
  ASSERT_LT(first, out.Left.size());
  // Still sounding in the last part of the run, long after the first pass ended.
  const size_t lastQuarter = first + (out.Left.size() - first) * 3 / 4;
  EXPECT_GT(out.Peak(out.Left, lastQuarter), 1000);
  EXPECT_GT(out.SoundingFrames(), size_t(4 * 150 * kMs));
}

TEST_F(SoundEffectAudio, NoAudioDeviceRunsTheSceneSilently) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TSceneSpec sceneSpec = WithSounds({{"D:\\s\\surf.wav", 0, 0, 0}}, {{"sound0.wav", SquareWav(100 * kMs, 8000, 8000)}});
  sceneSpec.Header.Music = true;
  sceneSpec.Header.MusicFile = "theme.wav";
  sceneSpec.Media.push_back({"music.wav", SquareWav(100 * kMs, 5000, 5000)});
  auto& form = Show(sceneSpec);
  EXPECT_TRUE(form.SceneRunning());
  EXPECT_EQ(TSaverWindowProbe::SoundEffect(form)->GetMode(), TSoundEffect::kFallBack);
  EXPECT_FALSE(Device->IsOpen());
  Play(3);
  EXPECT_EQ(Window.Paints, 3);
  Finish();
  EXPECT_FALSE(FileExists(Out.File("out.raw")));
}

}  // namespace

TEST_F(SoundEffectAudio, BrokenWavesPlayNothingAndTheSceneRuns) {
  // A header that claims no channels, as music and as a sound effect, beside a sound that works.
  std::vector<uint8_t> broken = SquareWav(100 * kMs, 5000, 5000);
  broken[22] = broken[23] = 0;  // channel count of the format chunk
  TSceneSpec sceneSpec =
      WithSounds({{"D:\\s\\bad.wav", 0, 0, 0}, {"D:\\s\\good.wav", 0, 0, 0}},
                 {{"sound0.wav", broken}, {"sound1.wav", SquareWav(100 * kMs, 0, 6000)}});
  sceneSpec.Header.Music = true;
  sceneSpec.Header.MusicFile = "theme.wav";
  sceneSpec.Media.push_back({"music.wav", broken});
  auto& form = Show(sceneSpec);
  EXPECT_TRUE(form.SceneRunning());
  Play(5);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(0), 0);
  EXPECT_EQ(Mix_Playing(1), 1);
  EXPECT_EQ(Window.Paints, 5);
  const TOutput out = Finish();
  EXPECT_EQ(out.Peak(out.Left), 0);
  EXPECT_EQ(out.Peak(out.Right), 6000);
}
