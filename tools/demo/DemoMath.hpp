#pragma once
// Small maths for the procedural demo scene: a seeded generator of its own (the process-wide
// one is reseeded from the clock by the engine, and the demo must come out the same every
// time), lattice value noise with fractal sums, and linear-light colour helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/TBitmap32.hpp"

namespace lumi::demo {

// SplitMix64: tiny, fast and good enough to scatter trees and clouds.
class TDemoRandom {
 public:
  explicit TDemoRandom(uint64_t seed) : State(seed) {}
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t State;
};

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// Hash of a lattice point to [0, 1); `seed` selects an independent noise field.
inline double LatticeValue(int64_t x, int64_t y, uint32_t seed) {
  uint64_t h = uint64_t(x) * 0x8DA6B343ull ^ uint64_t(y) * 0xD8163841ull ^ uint64_t(seed) * 0xCB1AB31Full;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smoothly interpolated value noise in [0, 1).
inline double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = int64_t(fx), iy = int64_t(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Fractal sum of `octaves` layers of value noise, normalised back to [0, 1).
inline double Fbm(double x, double y, uint32_t seed, int octaves, double gain = 0.5, double lacunarity = 2.0) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
    norm += amp;
    amp *= gain;
    x *= lacunarity;
    y *= lacunarity;
  }
  return sum / norm;
}

// Colours are mixed as doubles in 0..255 per channel.
struct TRgb {
  double R = 0, G = 0, B = 0;
};
inline TRgb Rgb(double r, double g, double b) { return {r, g, b}; }
inline TRgb Mix(const TRgb& a, const TRgb& b, double t) {
  return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t)};
}
inline TRgb Scale(const TRgb& a, double f) { return {a.R * f, a.G * f, a.B * f}; }
inline TRgb Add(const TRgb& a, const TRgb& b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
inline uint8_t ToByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }
inline TColor32 ToColor32(const TRgb& c, uint8_t alpha = 255) {
  return Color32(alpha, ToByte(c.R), ToByte(c.G), ToByte(c.B));
}

}  // namespace lumi::demo
