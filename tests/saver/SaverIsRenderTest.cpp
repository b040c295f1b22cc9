// The live saver is the renderer on the system's clock: the saver's frame loop, run on a simulated
// clock through a fake window, paints exactly the frames a scene player makes for the same times
// (as `render` does), and a window that keeps its pixels and gets only the changed parts of each
// frame shows the whole frame every time (no trail of a sprite, the snow or the clock).
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/ScenePlayer.hpp"
#include "saver/FStndAlneScr.hpp"
#include "saver/SaverFixtures.hpp"
#include "scene/SceneFiles.hpp"
#include "soak/SoakSupport.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

struct TPlayCase {
  const char* Name;
  bool Clock;        // the clock over the scene
  bool LendsMemory;  // the frames are composed in the window's own memory
  int32_t ScreenW, ScreenH;
};

class SaverIsRender : public ::testing::TestWithParam<TPlayCase>, protected TPlayerSurroundings {
 protected:
  static constexpr int kFrames = 300;
};

TEST_P(SaverIsRender, EveryPaintedFrameIsTheRenderersFrameForTheSameTime) {
  const TPlayCase& c = GetParam();
  const std::string scene = PackDemoScene(Home.Path());
  TUserSettings settings;
  settings.ShowClock = c.Clock;
  settings.ClockPos = 3;
  Window.ScreenW = c.ScreenW;
  Window.ScreenH = c.ScreenH;
  Window.KeepsScreen = true;
  Window.LendsMemory = c.LendsMemory;
  TfmStndAlneScr form(scene, settings, Window, Sound, Music, TSaverPlacement::FullScreen, SimClock);

  // The renderer's way: the same scene unpacked apart, played by a clock of its own that is set
  // to the time of each frame the saver paints, every object round between frames taken.
  TSceneFiles files;
  files.UnpackFresh(scene, "lumiscape-render-test");
  TSimulatedClock renderClock(SimClock.TickCount());
  TScenePlayer reference(renderClock);
  ASSERT_TRUE(reference.Load(files));
  reference.Start({settings.Stretch, settings.Proportional, settings.Speed, c.Clock, uint8_t(settings.ClockPos)},
                  c.ScreenW, c.ScreenH);
  ASSERT_TRUE(reference.Engine);
  reference.Engine->MaxCatchUpRounds = 0;

  std::atomic<bool> stop{false};
  int frames = 0, wrong = 0;
  Window.OnPaint = [&] {
    renderClock.SetTick(SimClock.TickCount());
    reference.Engine->RenderFrame();
    const TBitmap32& want = reference.Engine->OutputBitmap();
    const TScreenPoint at = reference.Place(c.ScreenW, c.ScreenH);
    int32_t differing = 0;
    for (int32_t y = 0; y < Window.Screen.Height(); ++y)
      for (int32_t x = 0; x < Window.Screen.Width(); ++x) {
        const bool inFrame = want.Contains(x - at.X, y - at.Y);
        const TColor32 expected = inFrame ? want.Pixel(x - at.X, y - at.Y) : 0xFF000000u;
        differing += Window.Screen.Pixel(x, y) != expected;
      }
    if (differing > 0 && ++wrong <= 3) ADD_FAILURE() << "frame " << frames << ": " << differing << " pixels differ";
    if (++frames == kFrames) stop = true;
  };
  Window.Attach(form);
  form.FormCreate();
  form.FormShow();
  Window.Run(&stop);
  form.FormDestroy();
  EXPECT_EQ(frames, kFrames);
  EXPECT_EQ(wrong, 0);
  // The frames came 32 ms apart on the saver's clock, as the renderer's default.
  EXPECT_EQ(Window.Waits.front(), uint32_t(TfmStndAlneScr::kFramePeriodMs));
}

INSTANTIATE_TEST_SUITE_P(DemoScene, SaverIsRender,
                         ::testing::Values(TPlayCase{"Plain", false, false, 400, 300},
                                           TPlayCase{"ClockInLentMemory", true, true, 480, 270}),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace lumi::test
