#include "platform/Random.hpp"

#include <mutex>
#include <random>

#include "platform/Clock.hpp"

namespace lumi {

namespace {
std::mutex gLock;
uint64_t gBaseSeed = 0x5DEECE66DULL;
std::mt19937_64 gEngine(gBaseSeed);

uint64_t Mix(uint64_t x) {  // splitmix64 finaliser: spreads nearby seeds apart
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

int32_t RandInt(int32_t n) {
  if (n <= 0) return 0;
  std::lock_guard<std::mutex> g(gLock);
  // Multiply-shift keeps the draw uniform enough and independent of the library's distributions,
  // so a seed gives the same sequence on every platform.
  uint64_t r = gEngine() >> 32;
  return static_cast<int32_t>((r * uint64_t(n)) >> 32);
}

int32_t RandomRange(int32_t a, int32_t b) {
  int32_t lo = a < b ? a : b;
  int64_t span = int64_t(b) - int64_t(a);
  if (span < 0) span = -span;
  return lo + RandInt(static_cast<int32_t>(span));
}

int32_t RandomSign() { return RandInt(2) == 0 ? -1 : 1; }

void Randomize() {
  uint32_t tick = GetTickCount();
  std::lock_guard<std::mutex> g(gLock);
  gEngine.seed(Mix(gBaseSeed ^ (uint64_t(tick) << 17)));
}

void SeedRandom(uint64_t seed) {
  std::lock_guard<std::mutex> g(gLock);
  gBaseSeed = seed;
  gEngine.seed(Mix(seed));
}

}  // namespace lumi
