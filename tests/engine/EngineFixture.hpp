#pragma once
// In-memory scenes for the engine tests: a background whose every pixel has its own colour and a
// region map painted row by row.
#include <cstdint>
#include <memory>

#include "platform/Clock.hpp"
#include "platform/TBitmap32.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uZRProject.hpp"

namespace lumi::test {

// A distinct opaque colour for every pixel of pictures up to 4096 x 4096.
inline TColor32 UniquePixel(int32_t x, int32_t y) {
  return 0xFF000000u | (uint32_t(y & 0xFFF) << 12) | uint32_t(x & 0xFFF);
}

// w x h scene without regions; every wave record holds the reader's defaults.
inline std::unique_ptr<TProject> MakeScene(int32_t w, int32_t h) {
  auto p = std::make_unique<TProject>();
  p->Background.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p->Background.Pixel(x, y) = UniquePixel(x, y);
  p->WaveMap.SetSize(w, h, 0x00FFFFFF);
  for (auto& wave : p->WaveParams) wave = TWaveParam::Defaults();
  p->DesignWidth = w;
  p->DesignHeight = h;
  return p;
}

// Rows top..bottom (inclusive), columns left..right-1 of the map become region `index` (1..6).
inline void PaintRegion(TProject& p, int index, int32_t top, int32_t bottom, int32_t left = 0, int32_t right = -1) {
  if (right < 0) right = p.WaveMap.Width();
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x < right; ++x) p.WaveMap.Pixel(x, y) = ColourOfRegionIndex(index);
}

// The simulated clock a test's engines play by.
class TestClock {
 public:
  explicit TestClock(uint32_t start = 1000, TTimeOfDay time = {}) : Sim(start, time) {}
  TSimulatedClock Sim;
};

}  // namespace lumi::test
