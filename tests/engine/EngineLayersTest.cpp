#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AnimEngineProbe.hpp"
#include "EngineFixture.hpp"
#include "engine/uAnimEngine.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

using test::MakeScene;
using test::PaintRegion;
using test::TestClock;

TEST(EngineLayersTest, WeatherKindDecidesTheLayer) {
  TestClock clock;
  auto scene = MakeScene(64, 48);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());

  scene->Weather.Kind = 0;
  engine.Start();
  engine.SetWeather(scene->Weather.Kind > 0);
  EXPECT_FALSE(probe.Snow());
  EXPECT_FALSE(probe.Rain());
  EXPECT_EQ(&engine.OutputBitmap(), &probe.WaveLayer());

  scene->Weather = TWeatherParam{1, 5000, 2, 0, 0, 9};
  engine.Start();
  engine.SetWeather(true);
  ASSERT_TRUE(probe.Snow());
  EXPECT_FALSE(probe.Rain());
  EXPECT_EQ(probe.Snow()->Count, 1000);
  EXPECT_EQ(probe.Snow()->Bitmap, &probe.Composite());
  EXPECT_EQ(&engine.OutputBitmap(), &probe.Composite());

  scene->Weather = TWeatherParam{2, 30, 2, 60, 10, 6};
  engine.Start();  // rebuilt because the layer was on
  EXPECT_FALSE(probe.Snow());
  ASSERT_TRUE(probe.Rain());
  EXPECT_EQ(probe.Rain()->Count, 30);

  engine.SetWeather(false);
  EXPECT_FALSE(probe.Rain());
  EXPECT_EQ(&engine.OutputBitmap(), &probe.WaveLayer());
}

TEST(EngineLayersTest, ExtremeWeatherRecordsDrawAFrame) {
  // Amounts, angles, lengths and opacities at the ends of their range: every frame finishes,
  // and the rain streaks stay as long as the picture.
  const TWeatherParam cases[] = {
      {2, 1000, 20, INT32_MIN, INT32_MAX, INT32_MAX}, {2, 1000, 20, INT32_MAX, INT32_MIN, INT32_MIN},
      {2, 10, 0, 90, INT32_MAX, 6},                   {1, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX},
      {1, 10, INT32_MAX, 0, 0, INT32_MIN},
  };
  for (const TWeatherParam& w : cases) {
    TestClock clock;
    auto scene = MakeScene(64, 48);
    scene->Weather = w;
    TAnimEngine engine(clock.Sim);
    engine.SetProject(scene.get());
    engine.Start();
    engine.SetWeather(true);
    for (int frame = 0; frame < 3; ++frame) {
      clock.Sim.Advance(32);
      engine.RenderFrame();
    }
    EXPECT_EQ(engine.OutputBitmap().Width(), 64) << w.Kind << " " << w.Angle;
  }
  // A drop of the longest length falling straight down fills its column below its top.
  auto scene = MakeScene(16, 40);
  scene->Weather = TWeatherParam{2, 1, 0, 90, INT32_MAX, 10};
  TestClock clock;
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  ASSERT_TRUE(probe.Rain());
  probe.Rain()->Drops = {TRainDrop{5, 10, 2, 1}};
  probe.Rain()->Elapsed = 0;
  probe.Rain()->Opacity = 10;
  probe.Rain()->DropLength = INT32_MAX;
  probe.Rain()->Angle = 90;
  const TBitmap32 before = probe.Composite();
  probe.Rain()->DrawDrops();
  for (int32_t y = 10; y < 40; ++y) EXPECT_NE(probe.Composite().Pixel(5, y), before.Pixel(5, y)) << y;
  EXPECT_EQ(probe.Composite().Pixel(5, 9), before.Pixel(5, 9));
  EXPECT_EQ(probe.Composite().Pixel(6, 20), before.Pixel(6, 20));
}

TEST(EngineLayersTest, WeatherInputsFollowTheProjectEveryFrame) {
  TestClock clock;
  auto scene = MakeScene(64, 48);
  scene->Weather = TWeatherParam{2, 10, 4, 60, 20, 6};
  scene->SetSpeed(50);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  scene->Weather.Opacity = 3;
  clock.Sim.Advance(40);
  engine.RenderFrame();
  ASSERT_TRUE(probe.Rain());
  EXPECT_EQ(probe.Rain()->Elapsed, 40);
  EXPECT_EQ(probe.Rain()->Speed, 50);
  EXPECT_EQ(probe.Rain()->FallSpeed, 4);
  EXPECT_EQ(probe.Rain()->DropLength, 20);
  EXPECT_EQ(probe.Rain()->Opacity, 3);
  EXPECT_EQ(probe.Rain()->Angle, 120);
}

TEST(EngineLayersTest, ClockIsAnEighthOfTheWidthInTheChosenCorner) {
  TestClock clock(1000, TTimeOfDay{10, 10, 0});
  auto scene = MakeScene(1024, 200);
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.ShowClock = true;
  engine.Clock->Corner = 1;
  engine.SetProject(scene.get());
  engine.Start();
  EXPECT_EQ(engine.Clock->ClockWidth, 128);
  EXPECT_EQ(engine.Clock->ClockHeight, 128);
  EXPECT_EQ(engine.Clock->Color, 0xFFFFFF);
  EXPECT_EQ(engine.Clock->Alpha, 180);
  clock.Sim.Advance(32);
  engine.RenderFrame();
  const TBitmap32& out = engine.OutputBitmap();
  ASSERT_EQ(&out, &probe.Composite());
  // Inside the clock's square something changed; everywhere else the frame is the background.
  bool changed = false;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 1024; ++x) {
      const bool inClock = x >= 1024 - 128 - 10 && x < 1024 - 10 && y >= 10 && y < 138;
      if (inClock) {
        changed = changed || out.Pixel(x, y) != scene->Background.Pixel(x, y);
      } else {
        ASSERT_EQ(out.Pixel(x, y), scene->Background.Pixel(x, y)) << x << "," << y;
      }
    }
  EXPECT_TRUE(changed);
}

TEST(EngineLayersTest, CornerOutsideTheTableDrawsNoClock) {
  TestClock clock;
  auto scene = MakeScene(200, 100);
  TAnimEngine engine(clock.Sim);
  engine.ShowClock = true;
  engine.Clock->Corner = 4;
  engine.SetProject(scene.get());
  engine.Start();
  clock.Sim.Advance(32);
  engine.RenderFrame();
  EXPECT_EQ(Pixels(engine.OutputBitmap()), Pixels(scene->Background));
}

// Same seed, same clock: the same bytes, frame after frame; another seed gives other flakes.
std::vector<std::vector<TColor32>> RenderSequence(uint64_t seed) {
  TestClock clock(5000, TTimeOfDay{3, 30, 0});
  auto scene = MakeScene(96, 64);
  PaintRegion(*scene, 1, 32, 63);
  scene->WaveParams[0].Jitter = 2;
  scene->WaveParams[0].WaveType = 3;
  scene->WaveParams[0].Reflection = 1;
  scene->Weather = TWeatherParam{1, 200, 10, 0, 0, 9};
  TAnimEngine engine(clock.Sim, seed);
  engine.ShowClock = true;
  engine.Clock->Corner = 3;
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  std::vector<std::vector<TColor32>> frames;
  for (int i = 0; i < 6; ++i) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
    frames.push_back(Pixels(engine.OutputBitmap()));
  }
  return frames;
}

TEST(EngineDeterminismTest, SameSeedGivesSameFrames) {
  const auto a = RenderSequence(42);
  const auto b = RenderSequence(42);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, RenderSequence(43));
  EXPECT_NE(a[0], a[5]);
}

}  // namespace
}  // namespace lumi

namespace lumi {
namespace {

// Objects started by the engine get the frame and the scene's design size, and step with the
// frames: 5 ms rounds of the engine's clock, none while no frame is composed.
TEST(EngineObjectsTest, StartsObjectsAndStepsThemWithTheFrames) {
  test::TempDir dir;
  TBitmap32 sprite(8, 6, 0xFFFF00FFu);
  ASSERT_TRUE(WritePngFile(dir.File("sprite.png"), sprite));
  auto scene = MakeScene(64, 48);
  scene->DesignWidth = 128;
  scene->DesignHeight = 96;
  scene->Objects.LoadFromText("[Obj0]\r\nObjType=IMG\r\nFilename=" + dir.File("sprite.png") +
                              "\r\nMotion=1\r\nMotionSpeed=10\r\n");
  ASSERT_EQ(scene->Objects.Items.size(), 1u);
  TestClock clock;
  TAnimEngine engine(clock.Sim);
  TAnimEngineProbe probe(engine);
  engine.SetProject(scene.get());
  engine.Start();
  const TAnimObject& obj = *scene->Objects.Items[0];
  EXPECT_EQ(obj.FrameRect, (TRect{0, 0, 64, 48}));
  EXPECT_EQ(obj.SceneWidth, 128);
  EXPECT_EQ(obj.SceneHeight, 96);
  EXPECT_EQ(&engine.OutputBitmap(), &probe.Composite());
  const TObjectView start = obj.View();
  clock.Sim.Advance(10000);  // no frame: nothing steps
  EXPECT_EQ(obj.View().Left, start.Left);
  EXPECT_EQ(obj.View().Top, start.Top);
  for (int i = 0; i < 20; ++i) {
    clock.Sim.Advance(32);
    engine.RenderFrame();
  }
  const TObjectView moved = obj.View();
  EXPECT_TRUE(moved.Left != start.Left || moved.Top != start.Top);
  ASSERT_TRUE(moved.Displayed);
  bool drawn = false;
  for (int32_t y = 0; y < 48 && !drawn; ++y)
    for (int32_t x = 0; x < 64 && !drawn; ++x) drawn = probe.Composite().Pixel(x, y) == 0xFFFF00FFu;
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace lumi

namespace lumi {
namespace {

// Water in steps, each wider than the one above (rows moved up by jitter meet narrower rows).
void PaintSteps(TProject& p) {
  PaintRegion(p, 1, 50, 59, 10, 60);
  PaintRegion(p, 1, 60, 69, 10, 80);
  PaintRegion(p, 1, 70, 79, 10, 100);
}

// The Composite is the water plus this frame's overlays only: flakes that moved on and a clock
// that changed corners leave nothing behind, over water rows and still rows alike.
// `others`, when given, sets the waves of a second region above and to the right of the steps.
void ExpectNoTraceOfEarlierOverlays(void (*waves)(TWaveParam&), void (*others)(TWaveParam&) = nullptr) {
  TestClock clock(5000, TTimeOfDay{8, 20, 40});
  auto scene = MakeScene(120, 80);
  PaintSteps(*scene);
  waves(scene->WaveParams[0]);
  if (others) {
    PaintRegion(*scene, 2, 20, 45, 70, 115);
    others(scene->WaveParams[1]);
  }
  scene->Weather = TWeatherParam{1, 300, 20, 0, 0, 9};
  TAnimEngine engine(clock.Sim, 7);
  TAnimEngineProbe probe(engine);
  engine.ShowClock = true;
  engine.Clock->Corner = 0;
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  // The same water with a Composite but nothing drawn on it (a clock in no corner): the clean
  // picture, since rows the water rewrites whole go straight into the Composite.
  auto bare = MakeScene(120, 80);
  PaintSteps(*bare);
  waves(bare->WaveParams[0]);
  if (others) {
    PaintRegion(*bare, 2, 20, 45, 70, 115);
    others(bare->WaveParams[1]);
  }
  TAnimEngine water(clock.Sim, 7);
  TAnimEngineProbe waterProbe(water);
  water.ShowClock = true;
  water.Clock->Corner = 4;
  water.SetProject(bare.get());
  water.Start();
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 12) engine.Clock->Corner = 3;
    clock.Sim.Advance(frame % 5 == 0 ? 400 : 32);
    engine.RenderFrame();
    water.RenderFrame();
    const TBitmap32& clean = waterProbe.Composite();
    // Where this frame's flakes (at most 4 x 4 around their pixel) and clock may have drawn.
    std::vector<bool> covered(size_t(120 * 80), false);
    auto cover = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
      for (int32_t y = std::max(t, 0); y < std::min(b, 80); ++y)
        for (int32_t x = std::max(l, 0); x < std::min(r, 120); ++x) covered[size_t(y * 120 + x)] = true;
    };
    for (const TSnowFlake& f : probe.Snow()->Flakes) {
      const int32_t x = Round(f.X), y = Round(f.Y);
      cover(x - 1, y - 1, x + 3, y + 3);
    }
    const auto at = engine.Clock->GetPosition(120, 80);
    ASSERT_TRUE(at);
    cover(at->X, at->Y, at->X + engine.Clock->ClockWidth, at->Y + engine.Clock->ClockHeight);
    int drawn = 0;
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        if (covered[size_t(y * 120 + x)])
          drawn += probe.Composite().Pixel(x, y) != clean.Pixel(x, y);
        else
          ASSERT_EQ(probe.Composite().Pixel(x, y), clean.Pixel(x, y)) << frame << ": " << x << "," << y;
      }
    EXPECT_GT(drawn, 100) << frame;
  }
}

// Whether the water rewrites its rows whole, moves them by jitter and sway, or keeps them while its
// offsets stay.
TEST(EngineLayersTest, CompositeKeepsNoTraceOfEarlierOverlays) {
  {
    SCOPED_TRACE("ripple rows rewritten whole");
    ExpectNoTraceOfEarlierOverlays([](TWaveParam& w) { w.WaveType = 3; });
  }
  {
    SCOPED_TRACE("rows moved by jitter and sway");
    ExpectNoTraceOfEarlierOverlays([](TWaveParam& w) {
      w.WaveType = 1;
      w.Amplitude = 6;
      w.Ripple = 1;
      w.Jitter = 3;
      w.Sway = 1;
    });
  }
  {
    SCOPED_TRACE("rows rewritten whole while another region's rows move by jitter");
    ExpectNoTraceOfEarlierOverlays([](TWaveParam& w) { w.WaveType = 3; },
                                   [](TWaveParam& w) {
                                     w.WaveType = 0;
                                     w.Amplitude = 5;
                                     w.Ripple = 1;
                                     w.Jitter = 4;
                                   });
  }
  {
    SCOPED_TRACE("steady rows");
    ExpectNoTraceOfEarlierOverlays([](TWaveParam& w) {
      w.WaveType = 1;
      w.Amplitude = 4;
      w.Ripple = 1;
      w.Perspective = 1;
      w.Jitter = 0;
    });
  }
}

// A window that copies only the changed rectangles of every frame shows every frame exactly: over
// jittered, swaying and rippled water, or water whose rows keep their offsets for a while, under
// snow and a clock that changes corners. The list is short of the whole frame once playing, and
// whole again after a start or with rain.
struct TChangedRectsCase {
  const char* Name;
  void (*Waves)(TProject&);
  // Once the weather is off, the changes are smaller than the water's area in that many frames.
  int LessThanWater;
};

class ChangedRects : public ::testing::TestWithParam<TChangedRectsCase> {};

TEST_P(ChangedRects, CoverEveryChangedPixel) {
  TestClock clock(5000, TTimeOfDay{8, 20, 40});
  const int32_t w = 200, h = 120;
  auto scene = MakeScene(w, h);
  PaintRegion(*scene, 1, 70, 119, 20, 180);
  PaintRegion(*scene, 2, 40, 69, 0, 90);
  GetParam().Waves(*scene);
  scene->Weather = TWeatherParam{1, 40, 20, 0, 0, 9};
  TAnimEngine engine(clock.Sim, 11);
  engine.ShowClock = true;
  engine.Clock->Corner = 0;
  engine.SetProject(scene.get());
  engine.Start();
  engine.SetWeather(true);
  TBitmap32 screen(w, h);
  int partial = 0, lessThanWater = 0;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 15) engine.Clock->Corner = 3;
    if (frame == 25) {
      scene->Weather.Kind = 2;
      engine.SetWeather(true);
    }
    if (frame == 30) {
      engine.SetWeather(false);
      engine.Clock->Corner = 4;  // no corner: the clock draws nothing
    }
    clock.Sim.Advance(frame % 7 == 0 ? 400 : 32);
    engine.RenderFrame();
    const TBitmap32& out = engine.OutputBitmap();
    const auto changed = engine.ChangedRects();
    const bool whole = changed.size() == 1 && changed[0] == TRect{0, 0, w, h};
    if (frame == 0 || frame == 25) {
      EXPECT_TRUE(whole) << frame;
    }
    partial += !whole;
    int64_t area = 0;
    for (const TRect& r : changed) {
      ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h && r.Left < r.Right && r.Top < r.Bottom);
      area += int64_t(r.Width()) * r.Height();
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) screen.Pixel(x, y) = out.Pixel(x, y);
    }
    // Two frames after the overlays went, only the water (160 x 50 and 90 x 30 pixels) changes.
    if (frame > 31) lessThanWater += area < 160 * 50 + 90 * 30;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        ASSERT_EQ(screen.Pixel(x, y), out.Pixel(x, y)) << frame << ": " << x << "," << y;
      }
  }
  EXPECT_GE(partial, 20);
  EXPECT_GE(lessThanWater, GetParam().LessThanWater);
}

void JitterAndRipple(TProject& p) {
  p.WaveParams[0].WaveType = 1;
  p.WaveParams[0].Jitter = 3;
  p.WaveParams[0].Sway = 1;
  p.WaveParams[0].Reflection = 1;
  p.WaveParams[1].WaveType = 4;
  p.WaveParams[1].Ripple = 1;
}

// A slow lake in perspective with a mirror and a swaying creek: each row keeps its offsets for a
// few frames, and only the rows whose offsets changed are reported.
void RowsKeepTheirOffsets(TProject& p) {
  p.WaveParams[0].Cycle = p.WaveParams[1].Cycle = 360;
  p.WaveParams[0].WaveType = 1;
  p.WaveParams[0].Amplitude = 4;
  p.WaveParams[0].Frequency = 40;
  p.WaveParams[0].WaveSpeed = 8;
  p.WaveParams[0].Ripple = 1;
  p.WaveParams[0].Perspective = 1;
  p.WaveParams[0].Reflection = 1;
  p.WaveParams[0].Jitter = 0;
  p.WaveParams[1].WaveType = 0;
  p.WaveParams[1].Amplitude = 2;
  p.WaveParams[1].Frequency = 90;
  p.WaveParams[1].WaveSpeed = 24;
  p.WaveParams[1].Sway = 1;
  p.WaveParams[1].Ripple = 1;
  p.WaveParams[1].Jitter = 1;
}

INSTANTIATE_TEST_SUITE_P(EngineLayersTest, ChangedRects,
                         ::testing::Values(TChangedRectsCase{"JitterAndRipple", JitterAndRipple, 0},
                                           TChangedRectsCase{"RowsKeepTheirOffsets", RowsKeepTheirOffsets, 10}),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace lumi

namespace lumi {
namespace {

// Frames composed straight into a window's memory (rows further apart than the picture is wide)
// are the frames the engine composes into its own: through a move to other memory, back to its
// own, and with the weather switched on and off. The window's memory beyond the frame is never
// written, and every move reports the next frame whole.
TEST(EngineLayersTest, ComposingIntoAWindowsMemoryMakesTheSameFrames) {
  const int32_t w = 160, h = 100, pitch = w + 24, rows = h + 6;
  constexpr TColor32 kGuard = 0x12345678;
  auto play = [&](bool lend, std::vector<TBitmap32>& frames, std::vector<bool>& whole) {
    TestClock clock(5000, TTimeOfDay{8, 20, 40});
    auto scene = MakeScene(w, h);
    PaintRegion(*scene, 1, 60, 99, 10, 150);
    PaintRegion(*scene, 2, 40, 59, 0, 70);
    scene->WaveParams[0].WaveType = 1;
    scene->WaveParams[0].Amplitude = 4;
    scene->WaveParams[0].Ripple = 1;
    scene->WaveParams[0].Reflection = 1;
    scene->WaveParams[1].WaveType = 3;
    scene->WaveParams[1].Ripple = 1;
    scene->Weather = TWeatherParam{1, 60, 20, 0, 0, 9};
    std::vector<TColor32> first(size_t(pitch) * rows, kGuard), second(size_t(pitch) * rows, kGuard);
    TAnimEngine engine(clock.Sim, 5);
    engine.ShowClock = true;
    engine.Clock->Corner = 1;
    engine.SetProject(scene.get());
    engine.Start();
    engine.SetWeather(true);
    for (int frame = 0; frame < 40; ++frame) {
      if (lend && frame < 25) {
        // At (8, 3) inside the window's rows; a second place from frame 12 on.
        std::vector<TColor32>& memory = frame < 12 ? first : second;
        engine.ComposeInto(memory.data() + 3 * pitch + 8, pitch);
      } else if (lend) {
        engine.ComposeInto(nullptr, 0);
      }
      if (frame == 18) engine.SetWeather(false);
      if (frame == 30) engine.SetWeather(true);
      clock.Sim.Advance(frame % 6 == 0 ? 300 : 32);
      engine.RenderFrame();
      const TBitmap32& out = engine.OutputBitmap();
      TBitmap32 copy;
      copy.Assign(out);
      frames.push_back(copy);
      const auto changed = engine.ChangedRects();
      whole.push_back(changed.size() == 1 && changed[0] == TRect{0, 0, w, h});
    }
    for (const std::vector<TColor32>* memory : {&first, &second})
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < pitch; ++x)
          if (y < 3 || y >= 3 + h || x < 8 || x >= 8 + w) {
            ASSERT_EQ((*memory)[size_t(y) * pitch + x], kGuard) << x << "," << y;
          }
  };
  std::vector<TBitmap32> own, lent;
  std::vector<bool> ownWhole, lentWhole;
  play(false, own, ownWhole);
  play(true, lent, lentWhole);
  ASSERT_EQ(own.size(), lent.size());
  for (size_t f = 0; f < own.size(); ++f) {
    ASSERT_EQ(own[f].Width(), w);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(lent[f].Pixel(x, y), own[f].Pixel(x, y)) << f << ": " << x << "," << y;
  }
  for (size_t f : {size_t(0), size_t(12), size_t(25)}) EXPECT_TRUE(lentWhole[f]) << f;
  EXPECT_FALSE(lentWhole[13]);
}

}  // namespace
}  // namespace lumi
