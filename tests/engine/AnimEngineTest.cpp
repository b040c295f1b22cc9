/*
 * Plays small in-memory scenes through the animation engine on a simulated clock and checks wave
 * phases, region bounds, mirrors and pictures exactly. A test fills in the wave records, paints
 * map regions, hands the scene to the engine with SetProject and calls Start; after that,
 * animation time moves when the clock is advanced and RenderFrame is called. The probe reads
 * engine state such as the phases and the WaveLayer. Background pixels have distinct colours, so a
 * shown pixel tells which one it was copied from. Clock and scene are declared before the engine
 * that points at them, so they outlive it.
 */
#include "engine/uAnimEngine.hpp"

#include <gtest/gtest.h>

#include "AnimEngineProbe.hpp"
#include "EngineFixture.hpp"
#include "platform/Random.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

using test::MakeScene;
using test::PaintRegion;
using test::TestClock;

// A wave that only moves where the test says: no ripple, no sway, no jitter, no perspective.
TWaveParam StillWave() {
  // Amplitude, frequency, speed, cycle and wave type keep their defaults, so a test that depends
  // on one of them sets it itself.
  TWaveParam w = TWaveParam::Defaults();
  w.Ripple = 0;
  w.Perspective = 0;
  w.Sway = 0;
  w.Jitter = 0;
  return w;
}

// With WaveSpeed fixed at 15, the expected step depends on the scene speed and on the direction
// the wave type gives.
struct PhaseCase {
  int32_t Speed;
  int32_t WaveType;
  int32_t ExpectedStep;  // signed phase change per 32 ms frame
};

class AnimEnginePhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(AnimEnginePhaseTest, AdvancesByRoundedStepPerFrame) {
  const PhaseCase c = GetParam();
  TestClock clock;
  auto scene = MakeScene(8, 8);
  for (auto& w : scene->WaveParams) {
    w.WaveSpeed = 15;
    w.WaveType = c.WaveType;
  }
  // The scene speed scales the step: 100 gives 10 per frame, 50 gives 5 and 0 stops the wave.
  scene->SetSpeed(c.Speed);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  EXPECT_EQ(probe.Phase()[0], 0);  // the discarded first frame ran in the same millisecond
  for (int frame = 1; frame <= 3; ++frame) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
    // Comparing with a multiple of the step, not just the last difference, also catches a rounding
    // error that builds up over frames.
    EXPECT_EQ(probe.Phase()[0], frame * c.ExpectedStep);
  }
  engine.RenderFrame();  // no time has passed: the phase stays
  EXPECT_EQ(probe.Phase()[0], 3 * c.ExpectedStep);
}

// Types 1 and 3 run forwards, 0, 4 and 5 backwards; type 2 has no case here.
INSTANTIATE_TEST_SUITE_P(AnimEngineSpeeds, AnimEnginePhaseTest,
                         ::testing::Values(PhaseCase{100, 1, 10}, PhaseCase{50, 1, 5}, PhaseCase{50, 0, -5},
                                           PhaseCase{100, 3, 10}, PhaseCase{100, 4, -10}, PhaseCase{100, 5, -10},
                                           PhaseCase{0, 1, 0}));

TEST(AnimEngineTest, PhaseProductWrapsAsThirtyTwoBitInteger) {
  TestClock clock;
  auto scene = MakeScene(4, 4);
  scene->WaveParams[0].WaveSpeed = 1 << 20;
  scene->WaveParams[0].WaveType = 1;
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  // A 64-bit product would not be zero here. Because the wrapped one is exactly 0, the expected
  // phase holds whatever scaling follows.
  clock.Sim.Advance(1 << 12);  // 2^20 * 2^12 = 2^32 wraps to 0
  engine.RenderFrame();
  EXPECT_EQ(probe.Phase()[0], 0);
}

TEST(AnimEngineTest, NoRegionsShowsPlainBackgroundInWaveLayer) {
  TestClock clock;
  auto scene = MakeScene(16, 12);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  for (int i = 0; i < 3; ++i) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
    // Compares addresses: the output must be the WaveLayer itself, not another picture with equal
    // pixels.
    EXPECT_EQ(&engine.OutputBitmap(), &probe.WaveLayer());
    EXPECT_EQ(Pixels(probe.WaveLayer()), Pixels(scene->Background));
  }
  for (int k = 0; k < 8; ++k) {
    // A region without rows keeps a top far below its bottom, 50000 against 0, so no row lies
    // between them.
    EXPECT_EQ(probe.RegionTop(k), 50000);
    EXPECT_EQ(probe.RegionBottom(k), 0);
  }
}

TEST(AnimEngineTest, OneRowRegionWithPerspectiveTakesFullSteps) {
  // n = 0: the single row gets the whole amplitude at once; sway shows it as a sideways shift.
  TestClock clock;
  auto scene = MakeScene(20, 10);
  TWaveParam w = StillWave();
  w.Perspective = 1;
  w.Sway = 1;
  w.Amplitude = 3;
  w.Frequency = 0;  // t = 0 in every row: the sideways offset is cos(0) * A = A
  scene->WaveParams[0] = w;
  PaintRegion(*scene, 1, 6, 6);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  EXPECT_EQ(probe.RegionTop(0), 6);
  EXPECT_EQ(probe.RegionBottom(0), 6);
  clock.Sim.Advance(32);
  engine.RenderFrame();
  for (int32_t x = 0; x < 20; ++x) {
    // With an offset of 3, column 10 shows column 7, while columns 0 to 3 all show column 0
    // because the source is clamped at the left edge.
    EXPECT_EQ(probe.WaveLayer().Pixel(x, 6), scene->Background.Pixel(std::max(0, x - 3), 6)) << "x=" << x;
    EXPECT_EQ(probe.WaveLayer().Pixel(x, 5), scene->Background.Pixel(x, 5));
  }
}

TEST(AnimEngineTest, StillReflectionRegionShowsExactMirror) {
  TestClock clock;
  auto scene = MakeScene(12, 10);
  TWaveParam w = StillWave();
  w.Reflection = 1;
  // Wave records count from 0 and painted regions from 1, so record 2 belongs to region 3.
  scene->WaveParams[2] = w;
  PaintRegion(*scene, 3, 5, 9);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  clock.Sim.Advance(32);
  engine.RenderFrame();
  for (int32_t y = 0; y < 10; ++y) {
    // Row 5 shows row 4 and row 9 shows row 0: the five region rows use up exactly the five rows
    // above them.
    const int32_t from = y < 5 ? y : 4 - (y - 5);  // row 5 + i shows row 4 - i
    for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(probe.WaveLayer().Pixel(x, y), scene->Background.Pixel(x, from)) << y;
  }
}

TEST(AnimEngineTest, ReflectionRegionStartingAtTopRowKeepsBackground) {
  TestClock clock;
  auto scene = MakeScene(9, 7);
  TWaveParam w = StillWave();
  w.Reflection = 1;
  scene->WaveParams[0] = w;
  PaintRegion(*scene, 1, 0, 3);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  // With row 0 in the region there are no rows above to mirror. The picture is already built by
  // Start, so no frame is needed.
  EXPECT_EQ(Pixels(probe.ReflectionPicture()), Pixels(scene->Background));
}

TEST(AnimEngineTest, RipplingRegionNeverPullsColourFromOutside) {
  // Inside the region and outside it the background has different blue bits; with strong
  // waves of every kind no pixel outside may change and no pixel inside may come from outside.
  TestClock clock;
  const int32_t w = 40, h = 30;
  auto scene = MakeScene(w, h);
  PaintRegion(*scene, 1, 12, 20, 5, 30);
  PaintRegion(*scene, 4, 22, 29);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t region = RegionIndexOfColour(scene->WaveMap.Pixel(x, y));
      // The low byte becomes the region number (0, 1 or 4) and so marks where a colour came from.
      // This overwrites the column bits, but the row bits stay.
      scene->Background.Pixel(x, y) = (scene->Background.Pixel(x, y) & 0xFFFFFF00u) | uint32_t(region);
    }
  for (int type : {0, 3}) {
    for (int k : {0, 3}) {
      TWaveParam& p = scene->WaveParams[size_t(k)];
      p.Amplitude = 5;
      p.Frequency = 23;
      p.WaveSpeed = 40;
      // Region 1 runs types 0 and 3 while region 4 runs 2 and 5, so the two passes cover four wave
      // types.
      p.WaveType = k == 0 ? type : type + 2;
      p.Sway = 1;
      p.Jitter = 3;
    }
    TAnimEngine engine(clock.Sim, 7);
    TAnimEngineProbe probe(engine);
    engine.SetProject(scene.get());
    engine.Start();
    for (int frame = 0; frame < 12; ++frame) {
      clock.Sim.Advance(32);
      engine.RenderFrame();
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t region = uint32_t(RegionIndexOfColour(scene->WaveMap.Pixel(x, y)));
          const TColor32 shown = probe.WaveLayer().Pixel(x, y);
          if (region == 0) {
            ASSERT_EQ(shown, scene->Background.Pixel(x, y)) << "type " << type << " at " << x << "," << y;
          } else {
            // Inside a region only the origin byte is compared, since the waves may fetch the
            // pixel from another row or column of the same region.
            ASSERT_EQ(shown & 0xFF, region) << "type " << type << " at " << x << "," << y;
          }
        }
    }
  }
}

TEST(AnimEngineTest, RipplingRegionMoves) {
  TestClock clock;
  auto scene = MakeScene(32, 32);
  PaintRegion(*scene, 2, 8, 31);
  scene->WaveParams[1] = TWaveParam::Defaults();
  scene->WaveParams[1].WaveType = 3;
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  clock.Sim.Advance(32);
  engine.RenderFrame();
  EXPECT_NE(Pixels(probe.WaveLayer()), Pixels(scene->Background));
}

TEST(AnimEngineTest, RegionWithoutUsableCycleStandsStill) {
  TestClock clock;
  auto scene = MakeScene(16, 16);
  PaintRegion(*scene, 1, 4, 15);
  // The wave angle is taken modulo Cycle, so 0 must be caught before any division; Sway is on so
  // that a sideways shift would show too.
  scene->WaveParams[0].Cycle = 0;
  scene->WaveParams[0].Sway = 1;
  PaintRegion(*scene, 2, 0, 3);
  // Frequency / (360 / Cycle) comes to about 1.3e16 here, which is still finite, so a check for
  // infinity alone would not stop this region.
  scene->WaveParams[1].Frequency = INT32_MAX;
  scene->WaveParams[1].Cycle = INT32_MAX;  // F far beyond any usable phase
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  for (int i = 0; i < 3; ++i) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
  }
  EXPECT_EQ(Pixels(probe.WaveLayer()), Pixels(scene->Background));
}

TEST(AnimEngineTest, EmptyProjectRendersNothingAndDoesNotFail) {
  TestClock clock;
  TProject empty;
  TAnimEngine engine(clock.Sim);
  engine.ShowClock = true;
  engine.SetProject(&empty);
  engine.Start();
  // Clock and weather are both switched on so that the overlay code also has to cope with pictures
  // of no size.
  engine.SetWeather(true);
  clock.Sim.Advance(32);
  engine.RenderFrame();
  EXPECT_TRUE(engine.OutputBitmap().Empty());
}

TEST(AnimEngineTest, PicturesAreNotReallocatedBetweenFrames) {
  TestClock clock;
  auto scene = MakeScene(64, 48);
  PaintRegion(*scene, 1, 24, 47);
  scene->Weather.Kind = 1;
  scene->Weather.Amount = 100;
  scene->Weather.Opacity = 9;
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.ShowClock = true;
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  // Row addresses stand for the allocations. They are taken after Start and SetWeather, since
  // Start sizes the clock and turning overlays on brings the Composite into use.
  const TColor32* wave = probe.WaveLayer().Row(0);
  const TColor32* composite = probe.Composite().Row(0);
  const TColor32* clockBits = engine.Clock->Bitmap.Row(0);
  for (int i = 0; i < 5; ++i) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
  }
  EXPECT_EQ(probe.WaveLayer().Row(0), wave);
  EXPECT_EQ(probe.Composite().Row(0), composite);
  EXPECT_EQ(engine.Clock->Bitmap.Row(0), clockBits);
}

}  // namespace
}  // namespace lumi
