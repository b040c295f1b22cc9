#pragma once
// Integer conventions of the scene formats: rounding halves to even, truncating div and mod.
#include <cmath>
#include <cstdint>

namespace lumi {

// Nearest integer, halves to the even neighbour (178.5 -> 178, 127.5 -> 128).
inline int64_t Round64(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::nearbyint(v));  // default FE_TONEAREST rounds halves to even
}
inline int32_t Round(double v) { return static_cast<int32_t>(Round64(v)); }

// div and mod of the formats: truncate toward zero; mod takes the sign of the dividend.
inline int64_t DivTrunc(int64_t a, int64_t b) { return a / b; }
inline int64_t ModTrunc(int64_t a, int64_t b) { return a % b; }

}  // namespace lumi
