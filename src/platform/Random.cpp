#include "platform/Random.hpp"

namespace lumi {

namespace {
uint64_t Mix(uint64_t x) {  // splitmix64 finaliser: spreads nearby seeds apart
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

int32_t TRandom::Int(int32_t n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the draw uniform enough and independent of the library's distributions,
  // so a seed gives the same sequence on every platform.
  const uint64_t r = Engine() >> 32;
  return static_cast<int32_t>((r * uint64_t(n)) >> 32);
}

int32_t TRandom::Range(int32_t a, int32_t b) {
  const int32_t lo = a < b ? a : b;
  int64_t span = int64_t(b) - int64_t(a);
  if (span < 0) span = -span;
  return lo + Int(static_cast<int32_t>(span));
}

void TRandom::Randomize(uint32_t tick) { Engine.seed(Mix(BaseSeed ^ (uint64_t(tick) << 17))); }

void TRandom::Seed(uint64_t seed) {
  BaseSeed = seed;
  Engine.seed(Mix(seed));
}

}  // namespace lumi
