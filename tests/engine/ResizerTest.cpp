/*
 * Stretches scenes of known size to a screen and checks what the play receives: picture and region
 * map size, wave sizes, map colours and background pixels. Each test builds a scene, passes it
 * through FittedPlay, which copies it and then fits the copy, and compares the play with
 * worked-out values. The source scene is an input to the fitting as well as to the copy, so it has
 * to stay alive while the play is used.
 */
#include "engine/uResizer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "EngineFixture.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

// A play of `scene` stretched to a width x height screen, as a player starts one.
std::unique_ptr<TProject> FittedPlay(const TProject& scene, bool proportional, int32_t width, int32_t height) {
  auto play = scene.CopyForPlay();
  FitSceneToScreen(true, proportional, scene, *play, width, height);
  return play;
}

struct FitCase {
  int32_t W, H, TargetW, TargetH;
  bool Proportional;
  int32_t ExpectW, ExpectH;
};

// Proportional fitting takes the smaller of the two ratios, so the result stays within the screen:
// 721 x 495 grows by 1024 / 721 = 1.42, giving 703 rows, while 400 x 600 is held by its height,
// 768 / 600 = 1.28, giving 512 columns.
TEST(ResizerTest, TargetSize) {
  const FitCase cases[] = {
      {721, 495, 1024, 768, true, 1024, 703}, {640, 480, 1280, 1024, true, 1280, 960},
      {800, 600, 1024, 768, true, 1024, 768}, {400, 600, 1024, 768, true, 512, 768},
      {721, 495, 1024, 768, false, 1024, 768}, {300, 200, 300, 200, true, 300, 200},
  };
  for (const FitCase& c : cases) {
    auto scene = test::MakeScene(c.W, c.H);
    auto play = FittedPlay(*scene, c.Proportional, c.TargetW, c.TargetH);
    EXPECT_EQ(play->Background.Width(), c.ExpectW) << c.W << "x" << c.H;
    EXPECT_EQ(play->Background.Height(), c.ExpectH) << c.W << "x" << c.H;
    EXPECT_EQ(play->WaveMap.Width(), c.ExpectW);
    EXPECT_EQ(play->WaveMap.Height(), c.ExpectH);
    // The design size keeps the dimensions from before the stretch.
    EXPECT_EQ(play->DesignWidth, c.W);
    EXPECT_EQ(play->DesignHeight, c.H);
    EXPECT_EQ(scene->Background.Width(), c.W);  // the scene stays as it was loaded
  }
}

TEST(ResizerTest, WaveSizesScaleWithRoundingToEven) {
  auto scene = test::MakeScene(721, 495);
  scene->WaveParams[0].Amplitude = 6;
  scene->WaveParams[0].Jitter = 3;
  scene->WaveParams[7].Amplitude = 6;
  // The ratios are 1.42 across and 1.55 down; the larger one gives 6 -> 9.3 -> 9 and 3 -> 4.65 ->
  // 5, whereas 1.42 would leave the jitter at 4.
  auto play = FittedPlay(*scene, false, 1024, 768);
  EXPECT_EQ(play->WaveParams[0].Amplitude, 9);
  EXPECT_EQ(play->WaveParams[0].Jitter, 5);
  EXPECT_EQ(play->WaveParams[7].Amplitude, 9);
  EXPECT_EQ(scene->WaveParams[0].Amplitude, 6);

  auto small = test::MakeScene(2, 2);
  small->WaveParams[0].Amplitude = 1;  // ratio exactly 2.5: 2.5 rounds to 2
  small->WaveParams[1].Amplitude = 3;  // 7.5 rounds to 8
  auto smallPlay = FittedPlay(*small, false, 5, 2);
  EXPECT_EQ(smallPlay->WaveParams[0].Amplitude, 2);
  EXPECT_EQ(smallPlay->WaveParams[1].Amplitude, 8);
}

TEST(ResizerTest, RegionMapKeepsOnlyExactColours) {
  // One size enlarges the map and the other shrinks it. A blended colour would add an entry to the
  // set, and a lost region would remove one.
  for (auto [tw, th] : {std::pair{97, 61}, std::pair{23, 17}}) {
    auto scene = test::MakeScene(50, 40);
    scene->WaveMap.Clear(0);
    test::PaintRegion(*scene, 1, 10, 25, 3, 30);
    test::PaintRegion(*scene, 5, 26, 39, 17, 50);
    auto play = FittedPlay(*scene, false, tw, th);
    const std::vector<TColor32> all = Pixels(play->WaveMap);
    std::set<TColor32> seen(all.begin(), all.end());
    EXPECT_EQ(seen, (std::set<TColor32>{0, ColourOfRegionIndex(1), ColourOfRegionIndex(5)})) << tw;
  }
}

TEST(ResizerTest, BackgroundIsInterpolatedOrCopied) {
  auto scene = test::MakeScene(2, 1);
  scene->Background.Pixel(0, 0) = 0xFF000000u;
  scene->Background.Pixel(1, 0) = 0xFFC8C8C8u;
  auto play = FittedPlay(*scene, false, 8, 1);
  const TBitmap32& bg = play->Background;
  EXPECT_EQ(bg.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bg.Pixel(7, 0), 0xFFC8C8C8u);
  for (int32_t x = 1; x < 8; ++x) EXPECT_GE(bg.Pixel(x, 0) & 0xFF, bg.Pixel(x - 1, 0) & 0xFF);
  // Strictly between the two source greys, which copying the nearest pixel could not give.
  EXPECT_GT(bg.Pixel(3, 0) & 0xFF, 0u);
  EXPECT_LT(bg.Pixel(3, 0) & 0xFF, 0xC8u);

  auto same = test::MakeScene(30, 20);
  const std::vector<TColor32> before = Pixels(same->Background);
  auto samePlay = FittedPlay(*same, true, 30, 20);
  EXPECT_EQ(Pixels(samePlay->Background), before);
  EXPECT_TRUE(samePlay->Background.IsView());  // shared with the scene, not copied
}

TEST(ResizerTest, EmptyBackgroundIsLeftUnchanged) {
  TProject empty;
  empty.WaveParams[0].Amplitude = 6;
  auto play = FittedPlay(empty, true, 1024, 768);
  EXPECT_TRUE(play->Background.Empty());
  EXPECT_EQ(play->WaveParams[0].Amplitude, 6);
}

}  // namespace
}  // namespace lumi
