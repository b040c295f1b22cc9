// The water of every frame against a plain transcription of the wave rules, pixel by pixel, so
// that the engine's fast paths can never drift from the rules they implement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "AnimEngineProbe.hpp"
#include "EngineFixture.hpp"
#include "engine/uAnimEngine.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"

namespace lumi {
namespace {

using test::MakeScene;
using test::PaintRegion;
using test::TestClock;

// One frame of water: `layer` holds the previous frame and receives this one.
void ReferenceWater(const TAnimEngineProbe& e, const TProject& p, const TBitmap32& source, TBitmap32& layer) {
  const int32_t H = source.Height(), W = source.Width();
  // Regions straight from the scene's map, with the first and last row of each.
  std::vector<int> regions(size_t(W) * size_t(H));
  int32_t top[8], bottom[8];
  std::fill(std::begin(top), std::end(top), H);
  std::fill(std::begin(bottom), std::end(bottom), -1);
  for (int32_t r = 0; r < H; ++r)
    for (int32_t x = 0; x < W; ++x) {
      const int k = RegionIndexOfColour(p.WaveMap.Pixel(x, r)) - 1;
      regions[size_t(r) * size_t(W) + size_t(x)] = k;
      if (k < 0) continue;
      top[k] = std::min(top[k], r);
      bottom[k] = std::max(bottom[k], r);
    }
  auto region = [&](int64_t x, int64_t r) { return regions[size_t(r) * size_t(W) + size_t(x)]; };
  double A[8], F[8], dA[8] = {}, dF[8] = {};
  int64_t V[8] = {}, S[8] = {};
  bool still[8];
  // Cosine of whole degrees, the sign of the angle dropped.
  auto tableCos = [](int64_t a) { return std::cos(double(std::llabs(a % 360)) * M_PI / 180.0); };
  for (int k = 0; k < 8; ++k) {
    const TWaveParam& w = p.WaveParams[size_t(k)];
    A[k] = w.Amplitude;
    F[k] = w.Frequency / (360.0 / w.Cycle);
    still[k] = w.Cycle == 0 || !std::isfinite(F[k]);
    if (w.Perspective) {
      A[k] = 0;
      const int32_t n = bottom[k] - top[k];
      dA[k] = n != 0 ? w.Amplitude / double(n) : double(w.Amplitude);
      dF[k] = n != 0 ? F[k] / n : F[k];
    }
  }
  for (int32_t r = 0; r < H; ++r) {
    for (int k = 0; k < 8; ++k) {
      const TWaveParam& w = p.WaveParams[size_t(k)];
      if (still[k] || r < top[k] || r > bottom[k]) continue;
      if (w.Perspective) {
        A[k] += dA[k];
        F[k] -= 0.8 * dF[k];
      }
      const int64_t t = Round64((H - r) * F[k] * 360 / H + e.Phase()[size_t(k)]);
      V[k] = Round64(tableCos(t % w.Cycle) * A[k]);
      S[k] = Round64(std::cos(double(t % 360) * M_PI / 180.0) * A[k]);
    }
    for (int32_t x = 0; x < W; ++x) {
      const int k = region(x, r);
      if (k < 0 || still[k]) continue;
      const TWaveParam& w = p.WaveParams[size_t(k)];
      const int64_t j = e.Jitter(k)[size_t(x)];
      const int32_t T = w.WaveType;
      int64_t src;
      if (w.Ripple) {
        if (T == 3 || T == 4 || T == 2 || T == 5) {
          const double col = (T == 3 || T == 4) ? x : W - 1 - x;
          V[k] = Round64(tableCos(Round64(col * F[k] / 2 * (H - r / 2.0) / H + e.Phase()[size_t(k)]) % w.Cycle) * A[k]);
        }
        src = r + V[k] - (T < 2 ? j : 0);
      } else {
        src = r - j;
      }
      src = std::clamp<int64_t>(src, 0, H - 1);
      const int64_t dst = std::clamp<int64_t>(T < 2 ? r - j : r, 0, H - 1);
      const int64_t sx = w.Sway ? std::clamp<int64_t>(x - S[k], 0, W - 1) : x;
      if (region(sx, dst) == k && region(sx, src) == k)
        layer.Pixel(x, int32_t(dst)) = source.Pixel(int32_t(sx), int32_t(src));
    }
  }
}

struct WaterCase {
  const char* Name;
  int32_t WaveType, Amplitude, Frequency, WaveSpeed, Cycle, Jitter;
  bool Ripple, Perspective, Sway, Reflection;
  int32_t StartPhase = 0;  // set on every wave after Start; near the int32 limits it wraps
};

class AnimEngineReferenceTest : public ::testing::TestWithParam<WaterCase> {};

TEST_P(AnimEngineReferenceTest, WaterMatchesTheRulesFrameByFrame) {
  const WaterCase c = GetParam();
  TestClock clock;
  auto scene = MakeScene(83, 61);
  PaintRegion(*scene, 1, 20, 60);
  PaintRegion(*scene, 2, 40, 55, 10, 50);  // an island of another region inside the first
  PaintRegion(*scene, 3, 0, 12, 30, 70);  // from the top row, where positions fall on exact ties
  for (int k = 0; k < 3; ++k) {
    TWaveParam& w = scene->WaveParams[size_t(k)];
    w.WaveType = (c.WaveType + k) % 6;
    w.Amplitude = c.Amplitude + k;
    w.Frequency = c.Frequency + 3 * k;
    w.WaveSpeed = c.WaveSpeed;
    w.Cycle = c.Cycle;
    w.Jitter = c.Jitter;
    w.Ripple = c.Ripple;
    w.Perspective = c.Perspective;
    w.Sway = c.Sway;
    w.Reflection = c.Reflection && k == 0;
  }
  // Without overlays the WaveLayer is the picture shown; with them (a clock in no corner draws
  // nothing) the Composite, into which the rows the water rewrites whole go straight.
  for (const bool overlay : {false, true}) {
    TAnimEngine engine(clock.Sim, 99);
    TAnimEngineProbe probe(engine);
    engine.ShowClock = overlay;
    engine.Clock->Corner = 4;
    engine.SetProject(scene.get());
    engine.Start();
    const TBitmap32& source = probe.ReflectionPicture().Empty() ? scene->Background : probe.ReflectionPicture();
    probe.Phase().fill(c.StartPhase);
    TBitmap32 expected;
    expected.Assign(probe.WaveLayer());
    for (int frame = 0; frame < 40; ++frame) {
      clock.Sim.Advance(frame % 7 == 0 ? 1000 : 32);  // now and then a long frame: big phase jumps
      ReferenceWater(probe, *scene, source, expected);
      engine.RenderFrame();
      ASSERT_EQ(&engine.OutputBitmap(), overlay ? &probe.Composite() : &probe.WaveLayer());
      ASSERT_TRUE(engine.OutputBitmap().SamePixels(expected))
          << c.Name << " frame " << frame << " overlay " << overlay;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AnimEngineReference, AnimEngineReferenceTest,
    ::testing::Values(WaterCase{"defaults", 1, 6, 17, 15, 360, 0, true, true, false, false},
                      WaterCase{"ripple left", 3, 6, 17, 15, 360, 0, true, true, false, true},
                      WaterCase{"ripple right backwards", 5, 4, 23, 40, 360, 2, true, false, true, false},
                      WaterCase{"short cycle", 2, 9, 50, 33, 7, 1, true, true, true, true},
                      WaterCase{"negative cycle", 4, 5, 11, 25, -90, 0, true, false, false, false},
                      WaterCase{"long cycle", 3, 3, 1000, 90, 20000, 3, true, true, true, false},
                      WaterCase{"jitter only", 0, 6, 17, 15, 360, 3, false, false, true, true},
                      WaterCase{"zero frequency", 3, 6, 0, 15, 360, 0, true, true, false, false},
                      WaterCase{"negative frequency", 3, 6, -17, 15, 360, 1, true, false, true, false, 1},
                      WaterCase{"phase near the top", 3, 6, 17, 900, 360, 0, true, true, false, false, 2147480000},
                      WaterCase{"phase near the bottom", 4, 6, 29, 900, 360, 0, true, false, true, false,
                                -2147480000},
                      WaterCase{"phase crossing zero", 5, 6, 17, 200, 360, 0, true, true, false, false, 3000}),
    [](const ::testing::TestParamInfo<WaterCase>& param) {
      std::string n = param.param.Name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
}  // namespace lumi
