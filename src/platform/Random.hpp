#pragma once
// A random generator of one play of a scene: the engine, the weather layers and the objects of
// one player draw from the same one, in frame order, so that a seed and a clock give the same
// frames on every platform. Not shared between threads.
#include <cstdint>
#include <random>

namespace lumi {

class TRandom {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5DEECE66DULL;

  explicit TRandom(uint64_t baseSeed = kDefaultSeed) { Seed(baseSeed); }

  // Uniform integer 0 <= r < n; 0 when n <= 0.
  int32_t Int(int32_t n);
  // min(a, b) + Int(|b - a|).
  int32_t Range(int32_t a, int32_t b);
  // -1 or +1 with equal chance (Int(2) = 0 gives -1).
  int32_t Sign() { return Int(2) == 0 ? -1 : 1; }
  // Starts again from the base seed mixed with `tick` (a clock's tick count).
  void Randomize(uint32_t tick);
  // Sets the base seed and starts again from it alone.
  void Seed(uint64_t seed);

 private:
  uint64_t BaseSeed = kDefaultSeed;
  std::mt19937_64 Engine;
};

}  // namespace lumi
