#pragma once
// The process-wide random generator shared by the engine, the weather layers and every object
// worker. Guarded by a mutex; deterministic for a given seed and clock.
#include <cstdint>

namespace lumi {

// Uniform integer 0 <= r < n; 0 when n <= 0.
int32_t RandInt(int32_t n);
// min(a, b) + RandInt(|b - a|).
int32_t RandomRange(int32_t a, int32_t b);
// -1 or +1 with equal chance (RandInt(2) = 0 gives -1).
int32_t RandomSign();
// Reseeds from the clock's tick count mixed with the base seed.
void Randomize();
// Sets the base seed and reseeds from it alone (tests, the headless renderer).
void SeedRandom(uint64_t seed);

}  // namespace lumi
