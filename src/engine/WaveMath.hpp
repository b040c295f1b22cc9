#pragma once
// The arithmetic shared by the engine's wave loops: rounding without a library call, the cosine
// of whole degrees from a table, and a wave's amplitude and frequency as a frame steps them down
// the rows of its region.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Numeric.hpp"
#include "scene/uCommonConst.hpp"

// The rounding trick below needs every sum rounded to a double. x87 arithmetic keeps 64-bit
// mantissas, so the sum would keep its fraction and the frames would differ from other builds.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 builds need SSE2 arithmetic (-msse2 -mfpmath=sse)"
#endif

namespace lumi::wave {

// Wave records of a project; six of them have a region colour.
constexpr int kWaveCount = 8;
using TWaveRecords = std::array<const TWaveParam*, kWaveCount>;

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

// cos(k degrees) for whole degrees k = 0..360, filled once.
inline const std::array<double, 361>& CosTable() {
  static const std::array<double, 361> table = [] {
    std::array<double, 361> t{};
    for (int k = 0; k <= 360; ++k) t[size_t(k)] = std::cos(k * M_PI / 180.0);
    return t;
  }();
  return table;
}

// The cosine of |a mod 360| degrees.
inline double TableCos(int64_t a) { return CosTable()[size_t(std::llabs(a % 360))]; }

// A wave's amplitude A and frequency F in the current row of a frame. A wave in perspective
// starts at the top of its region with no amplitude and steps by dA and dF every row.
struct TWaveRows {
  double A = 0, F = 0, dA = 0, dF = 0;

  // The values at the top of a frame for wave `p` whose region spans rows top..bottom of a
  // picture `width` wide; false when it stands still: no pixels, a Cycle of 0 or a frequency
  // without a finite phase.
  bool Start(const TWaveParam& p, int32_t top, int32_t bottom, int32_t width) {
    A = p.Amplitude;
    F = p.Frequency / (360.0 / p.Cycle);
    const double span = std::fabs(F) * std::max(360.0, double(width)) + std::fabs(double(p.Amplitude));
    if (top > bottom || p.Cycle == 0 || !std::isfinite(F) || !(span < kMaxPhaseSpan)) return false;
    if (p.Perspective) {
      A = 0;
      const int32_t n = bottom - top;
      dA = n != 0 ? p.Amplitude / double(n) : double(p.Amplitude);
      dF = n != 0 ? F / n : F;
    }
    return true;
  }
  // One row down in perspective: the waves grow and spread out towards the region's bottom.
  void Step() {
    A = A + dA;
    F = F - 0.8 * dF;
  }
};

}  // namespace lumi::wave
