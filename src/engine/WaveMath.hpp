#pragma once
// Integer helpers shared by the engine's wave loops.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/Numeric.hpp"

// The rounding trick below needs every sum rounded to a double. x87 arithmetic keeps 64-bit
// mantissas, so the sum would keep its fraction and the frames would differ from other builds.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 builds need SSE2 arithmetic (-msse2 -mfpmath=sse)"
#endif

namespace lumi::wave {

// Rounds halves to even like Round64, without a library call: adding and removing 1.5 * 2^52
// leaves the value rounded in the current (nearest-even) mode. Exact for |v| < 2^51.
inline int64_t RoundFast(double v) {
  constexpr double kMagic = 6755399441055744.0;
  if (std::fabs(v) < 2251799813685248.0) {
    const double shifted = v + kMagic;
    return int64_t(shifted - kMagic);
  }
  return Round64(v);
}

inline int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Waves whose offsets would leave the range where phases and rows are exact stand still.
constexpr double kMaxPhaseSpan = 1e12;
// Ripple lookup tables larger than this are not worth building; such waves are computed per pixel.
constexpr int64_t kMaxRippleTable = int64_t(1) << 20;

// Region membership answered from one region's column tables, with the map for columns where
// the region has several stretches. Kept in locals so that the pixel stores in the loops (which
// may alias 32-bit integers) do not force the tables to be reloaded.
struct TRegionTest {
  const int32_t* Top;
  const int32_t* Bottom;
  const int16_t* Map;
  size_t Width;
  int16_t Region;
  bool operator()(int64_t x, int64_t y) const {
    const int32_t top = Top[x];
    if (top >= 0) [[likely]]
      return y >= top && y <= Bottom[x];
    return Map[size_t(y) * Width + size_t(x)] == Region;
  }
};

}  // namespace lumi::wave
