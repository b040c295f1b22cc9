#include "demo/DemoLandscape.hpp"

#include <algorithm>
#include <cmath>

namespace lumi::demo {

namespace {

constexpr int kW = TLandscape::kWidth;
constexpr int kH = TLandscape::kHeight;
constexpr double kWater = TLandscape::kWaterLine;
constexpr int kTreeBucket = 32;

// Noise fields, one seed each so the features do not line up.
constexpr uint32_t kSeedClouds = 11, kSeedRidge = 23, kSeedRock = 37, kSeedTrees = 41;
constexpr uint32_t kSeedBank = 53, kSeedRipple = 67, kSeedCreek = 79, kSeedShore = 83;

// Far to near: base row of the range, height of its peaks, feature size in pixels, colour.
struct TRange {
  double Base, Peak, Feature;
  TRgb Colour;
  double Haze;  // share of the horizon's colour mixed in: distance
};
const TRange kRanges[3] = {
    {380, 196, 300, Rgb(92, 80, 132), 0.22},
    {418, 96, 170, Rgb(72, 62, 110), 0.2},
    {448, 48, 120, Rgb(44, 46, 80), 0.1},
};

const TRgb kSkyStops[] = {Rgb(22, 28, 74),   Rgb(58, 60, 128), Rgb(150, 98, 150),
                          Rgb(236, 140, 112), Rgb(255, 196, 132)};
constexpr double kSkyStopAt[] = {0.0, 0.32, 0.62, 0.84, 1.0};

TRgb SkyGradient(double t) {
  t = Clamp01(t);
  for (int i = 1; i < 5; ++i) {
    if (t <= kSkyStopAt[i]) {
      const double u = (t - kSkyStopAt[i - 1]) / (kSkyStopAt[i] - kSkyStopAt[i - 1]);
      return Mix(kSkyStops[i - 1], kSkyStops[i], SmoothStep(0, 1, u));
    }
  }
  return kSkyStops[4];
}

// Ridged noise gives sharp crests instead of rounded blobs.
double RidgedFbm(double x, uint32_t seed) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < 5; ++i) {
    const double n = 1.0 - std::fabs(2.0 * ValueNoise(x, 0.5, seed + uint32_t(i) * 7u) - 1.0);
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5;
    x *= 2.03;
  }
  return sum / norm;
}

}  // namespace

TLandscape::TLandscape() {
  for (int layer = 0; layer < 3; ++layer) {
    Ridges[layer].resize(size_t((kW + 2 * kRidgeMargin) * kRidgeSteps + 2));
    for (size_t i = 0; i < Ridges[layer].size(); ++i)
      Ridges[layer][i] = RidgeNoise(layer, double(i) / kRidgeSteps - kRidgeMargin);
  }
  // Cloud noise for columns -1 .. kW + 1 and rows -8 .. kCloudRows - 9.
  Clouds.resize(size_t(kW + 3) * kCloudRows);
  for (int j = 0; j < kCloudRows; ++j)
    for (int i = 0; i < kW + 3; ++i)
      Clouds[size_t(j) * (kW + 3) + size_t(i)] = float(Fbm((i - 1) / 330.0, (j - 8) / 64.0, kSeedClouds, 6));
  TDemoRandom rnd(20240611);
  // Two rows of conifers along the far shore: a hazy back row and a dark front row.
  for (int row = 0; row < 2; ++row) {
    const bool back = row == 0;
    double x = -20 + rnd.Range(0, 8);
    while (x < kW + 20) {
      TTree t{};
      t.X = x;
      t.Back = back;
      const double clump = Fbm(x / 140.0, back ? 1.5 : 7.5, kSeedTrees, 3);
      t.Height = (back ? 22 : 14) + 62 * clump * clump * clump + rnd.Range(-4, 10);
      t.HalfWidth = t.Height * rnd.Range(0.2, 0.27);
      t.Base = kWater - (back ? 5 : 1) - rnd.Range(0, 3);
      t.Tiers = 4 + int(rnd.Range(0, 3));
      Trees.push_back(t);
      x += t.HalfWidth * rnd.Range(0.9, 1.6) + (clump < 0.35 ? rnd.Range(0, 26) : 0);
    }
  }
  TreeBuckets.resize(kW / kTreeBucket + 4);
  for (size_t i = 0; i < Trees.size(); ++i) {
    const int b = std::clamp(int(std::floor((Trees[i].X + kTreeBucket) / kTreeBucket)), 0, int(TreeBuckets.size()) - 1);
    TreeBuckets[size_t(b)].push_back(int(i));
  }
  // Reeds and grass along the top edge of both banks, leaning a little towards the light.
  for (int i = 0; i < 150; ++i) {
    const bool left = i % 2 == 0;
    const double x = left ? rnd.Range(0, 470) : rnd.Range(820, kW);
    const double top = BankTop(x);
    if (top >= kH - 4) continue;
    const double clump = ValueNoise(x / 40.0, 3.3, kSeedShore);
    if (clump < 0.35) continue;
    TReed r{};
    r.X0 = x;
    r.Y0 = top + rnd.Range(2, 10);
    r.Height = rnd.Range(12, 44) * (0.5 + clump);
    r.Lean = rnd.Range(-0.25, 0.35);
    r.Width = rnd.Range(0.8, 1.6);
    Reeds.push_back(r);
  }
}

// ---- geometry ----------------------------------------------------------------------------

double TLandscape::BankTop(double x) const {
  const double wobble = (Fbm(x / 90.0, 0.0, kSeedShore, 3) - 0.5) * 16;
  const double left = Mix(548, 780, SmoothStep(0, 560, x));
  const double right = Mix(780, 566, SmoothStep(760, kW, x));
  return std::min(left, right) + wobble;
}

double TLandscape::CreekCentre(double y) const {
  return 1082 + 34 * std::sin((y - 600) / 30.0) + (y - 600) * 0.55;
}

double TLandscape::CreekHalfWidth(double y) const { return 6 + std::max(0.0, y - 600) * 0.15; }

TLandscape::TSurface TLandscape::SurfaceAt(double x, double y) const {
  if (y < kWater) return TSurface::Land;
  if (y < BankTop(x)) return TSurface::Lake;
  if (std::fabs(x - CreekCentre(y)) < CreekHalfWidth(y)) return TSurface::Creek;
  return TSurface::Land;
}

double TLandscape::RidgeTop(int layer, double x) const {
  const std::vector<double>& t = Ridges[layer];
  const double u = std::clamp((x + kRidgeMargin) * kRidgeSteps, 0.0, double(t.size() - 2));
  const auto i = size_t(u);
  return Mix(t[i], t[i + 1], u - double(i));
}

double TLandscape::CloudNoise(double x, double y) const {
  const double u = std::clamp(x + 1, 0.0, double(kW + 1)), v = std::clamp(y + 8, 0.0, double(kCloudRows - 2));
  const auto i = size_t(std::min(u, double(kW))), j = size_t(v);
  const size_t stride = kW + 3;
  const double fx = u - double(i), fy = v - double(j);
  const float* row = &Clouds[j * stride + i];
  return Mix(Mix(row[0], row[1], fx), Mix(row[stride], row[stride + 1], fx), fy);
}

double TLandscape::RidgeNoise(int layer, double x) const {
  const TRange& r = kRanges[layer];
  const double u = x / r.Feature + layer * 13.7;
  double shape = RidgedFbm(u, kSeedRidge + uint32_t(layer) * 1000u);
  // Broad swells so the far range has a few big peaks rather than even teeth.
  shape *= 0.55 + 0.45 * ValueNoise(x / (r.Feature * 2.6), 9.1 + layer, kSeedRidge);
  return r.Base - r.Peak * shape;
}

double TLandscape::TreeCoverage(double x, double y, bool back) const {
  const int b0 = int(std::floor((x + kTreeBucket) / kTreeBucket));
  for (int b = b0 - 1; b <= b0 + 1; ++b) {
    if (b < 0 || b >= int(TreeBuckets.size())) continue;
    for (int i : TreeBuckets[size_t(b)]) {
      const TTree& t = Trees[size_t(i)];
      if (t.Back != back) continue;
      const double top = t.Base - t.Height;
      if (y < top || y > t.Base + 3) continue;
      const double d = (y - top) / t.Height;  // 0 at the tip, 1 at the foot
      const double tier = d * t.Tiers - std::floor(d * t.Tiers);
      const double off = std::fabs(x - t.X);
      if (off < 0.9 && d > 0.02) return 1.0;  // the stem
      double half = t.HalfWidth * d * (1.15 - 0.15 * d) * (0.5 + 0.5 * tier);
      if (off >= half * 1.2) continue;
      half *= 0.8 + 0.4 * ValueNoise(y * 0.45, t.X, kSeedTrees);  // ragged twigs
      if (off < half) return 1.0;
    }
  }
  return 0.0;
}

// ---- shading -----------------------------------------------------------------------------

TRgb TLandscape::SkyColour(double x, double y) const {
  TRgb c = SkyGradient(y / kWater);
  // Sun glow, stretched sideways as it is near the horizon.
  const double dx = x - kSunX, dy = (y - kSunY) * 1.7;
  const double dist = std::sqrt(dx * dx + dy * dy);
  const double glow = 0.75 * std::exp(-dist / 55.0) + 0.38 * std::exp(-dist / 240.0);
  c = Add(c, Scale(Rgb(255, 170, 90), glow));
  // Soft clouds in a band across the upper sky, lit from below by the low sun.
  const double band = SmoothStep(18, 80, y) * (1 - SmoothStep(250, 345, y));
  if (band > 0) {
    const double n = CloudNoise(x, y);
    const double dens = SmoothStep(0.5, 0.74, n) * band;
    if (dens > 0) {
      const double lower = CloudNoise(x, y - 7);  // lit underside
      const double rim = Clamp01((n - lower) * 14);
      const double sunNear = std::exp(-std::sqrt(dx * dx + dy * dy * 0.5) / 420.0);
      TRgb body = Mix(Rgb(92, 74, 128), Rgb(206, 128, 140), Clamp01(y / 300.0 * 0.8 + sunNear * 0.5));
      body = Mix(body, Rgb(255, 196, 150), Clamp01(rim * (0.35 + sunNear)));
      c = Mix(c, body, dens * 0.88);
    }
  }
  const double sun = 1 - SmoothStep(kSunRadius - 1.2, kSunRadius + 1.2, std::sqrt(dx * dx + (y - kSunY) * (y - kSunY)));
  return Mix(c, Rgb(255, 244, 214), sun);
}

TRgb TLandscape::ShadeAbove(double x, double y) const {
  TRgb c = SkyColour(x, y);
  const TRgb horizon = SkyColour(x, kWater - 40);
  for (int layer = 0; layer < 3; ++layer) {
    const double ridge = RidgeTop(layer, x);
    if (y < ridge) continue;
    const TRange& r = kRanges[layer];
    TRgb m = r.Colour;
    // Gullies and rock texture, stronger on the near ranges.
    const double rock = Fbm(x / 34.0, y / 30.0, kSeedRock + uint32_t(layer), 5) - 0.5;
    m = Scale(m, 1.0 + rock * 0.3);
    // Faces turned towards the sun catch its light near the crest: the slope of the ridge
    // line tells which way the face below it looks.
    // Measured over a span that widens with depth, the faces spread out below each peak
    // the way real flanks do.
    const double span = 3 + 0.6 * (y - ridge);
    const double slope = (RidgeTop(layer, x + span) - RidgeTop(layer, x - span)) / (2 * span);
    const double facing = std::clamp(slope * std::tanh((kSunX - x) / 90.0) * 2.0, -1.0, 1.0);
    const double nearCrest = std::exp(-(y - ridge) / (90.0 - 25 * layer));
    m = Scale(m, 1.0 + 0.3 * facing * nearCrest);
    if (layer == 0) {
      // Snow on the high peaks, catching the pink of the sunset.
      const double snowLine = 236 + 26 * Fbm(x / 60.0, 2.0, kSeedRock, 3);
      const double snow = (1 - SmoothStep(snowLine - 6, snowLine + 6, y + rock * 40)) * SmoothStep(ridge - 1, ridge + 3, y);
      m = Mix(m, Rgb(232, 196, 214), snow * 0.85);
    }
    // Rim light on the crest towards the sun, haze with distance and mist in the valleys.
    const double crest = 1 - SmoothStep(0, 5, y - ridge);
    const double toSun = std::exp(-std::fabs(x - kSunX) / 260.0);
    m = Mix(m, Rgb(255, 190, 140), crest * toSun * 0.55);
    m = Mix(m, horizon, r.Haze);
    const double mist = SmoothStep(ridge + 30, r.Base + 40, y) * (0.32 - 0.06 * layer);
    m = Mix(m, Mix(horizon, Rgb(210, 150, 160), 0.3), mist);
    const double edge = SmoothStep(ridge, ridge + 1.0, y);
    c = Mix(c, m, edge);
  }
  // Far shore: a strip of ground and two rows of firs.
  if (TreeCoverage(x, y, true) > 0) c = Mix(Rgb(34, 38, 60), horizon, 0.1);
  if (y > kWater - 6 + 2 * ValueNoise(x / 25.0, 1, kSeedShore)) c = Rgb(26, 30, 40);
  if (TreeCoverage(x, y, false) > 0) c = Rgb(20, 27, 36);
  return c;
}

TRgb TLandscape::ShadeLake(double x, double y) const {
  const double depth = (y - kWater) / (kH - kWater);  // 0 at the water line
  // Gentle ripples in the still picture; the engine animates its own on top of the mirror.
  const double ripple = (Fbm(x / 140.0, y / 3.0, kSeedRipple, 3) - 0.5) * (1 + 5 * depth);
  const double my = 2 * kWater - y + ripple * 2.0;
  TRgb c = ShadeAbove(x + ripple * 3.0, std::min(my, kWater - 0.01));
  c = Mix(Scale(c, 0.86), Rgb(24, 40, 78), 0.12 + 0.18 * depth);
  // Glitter of the sun's path on the water, widening towards the viewer.
  const double path = std::exp(-std::pow((x - kSunX) / (22 + 150 * depth), 2));
  const double spark = SmoothStep(0.62, 0.8, Fbm(x / 9.0, y / 1.4, kSeedRipple + 5, 2));
  c = Add(c, Scale(Rgb(255, 200, 140), path * spark * 0.9));
  return c;
}

TRgb TLandscape::ShadeBank(double x, double y) const {
  const double top = BankTop(x);
  const double grain = Fbm(x / 18.0, y / 10.0, kSeedBank, 4);
  const double patches = Fbm(x / 160.0, y / 70.0, kSeedBank + 9, 3);
  TRgb c = Mix(Rgb(18, 24, 22), Rgb(46, 48, 32), patches);
  c = Scale(c, 0.7 + 0.6 * grain);
  // Backlit: a warm rim along the crest of the bank, darker towards the bottom of the picture.
  const double rim = 1 - SmoothStep(0, 6, y - top);
  c = Mix(c, Rgb(214, 150, 96), rim * 0.55);
  c = Scale(c, 1.0 - 0.5 * SmoothStep(top, kH + 40, y));
  // Wet, darker ground along the creek.
  const double creekDist = std::fabs(x - CreekCentre(y)) - CreekHalfWidth(y);
  if (creekDist < 5) c = Scale(c, 0.6 + 0.08 * std::max(0.0, creekDist));
  return c;
}

TRgb TLandscape::ShadeCreek(double x, double y) const {
  const double across = (x - CreekCentre(y)) / CreekHalfWidth(y);  // -1 .. 1
  const double flow = Fbm(x / 4.0, y / 26.0, kSeedCreek, 4);
  TRgb c = Mix(Rgb(46, 50, 100), Rgb(150, 118, 170), 0.2 + 0.5 * flow);
  c = Add(c, Scale(Rgb(255, 200, 150), SmoothStep(0.66, 0.8, flow) * 0.6));
  c = Scale(c, 1.0 - 0.35 * across * across);
  return c;
}

// ---- pictures ----------------------------------------------------------------------------

std::vector<float> TLandscape::ReedCoverage() const {
  std::vector<float> cover(size_t(kW) * kH, 0.0f);
  for (const TReed& r : Reeds) {
    // A gently curved stroke, thinning towards its tip, as short straight pieces.
    constexpr int kPieces = 10;
    for (int p = 0; p < kPieces; ++p) {
      const double t0 = double(p) / kPieces, t1 = double(p + 1) / kPieces;
      const double ax = r.X0 + r.Lean * r.Height * t0 * t0, ay = r.Y0 - r.Height * t0;
      const double bx = r.X0 + r.Lean * r.Height * t1 * t1, by = r.Y0 - r.Height * t1;
      const double half = r.Width * (1.0 - 0.7 * t0) * 0.5;
      const int x0 = int(std::floor(std::min(ax, bx) - 2)), x1 = int(std::ceil(std::max(ax, bx) + 2));
      const int y0 = int(std::floor(by - 2)), y1 = int(std::ceil(ay + 2));
      for (int y = std::max(0, y0); y <= std::min(kH - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(kW - 1, x1); ++x) {
          const double px = x + 0.5, py = y + 0.5;
          const double vx = bx - ax, vy = by - ay;
          const double s = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
          const double dx = px - (ax + s * vx), dy = py - (ay + s * vy);
          const double a = Clamp01(half + 0.5 - std::sqrt(dx * dx + dy * dy));
          float& cell = cover[size_t(y) * kW + size_t(x)];
          cell = std::max(cell, float(a));
        }
      }
    }
  }
  return cover;
}

int TLandscape::EdgeKey(double x, double y) const {
  const TSurface surface = SurfaceAt(x, y);
  if (surface == TSurface::Lake) y = 2 * kWater - y;  // the reflection has the same edges
  else if (surface != TSurface::Land || y >= kWater) return int(surface);
  int key = int(surface) * 64;
  for (int layer = 0; layer < 3; ++layer)
    if (y >= RidgeTop(layer, x)) key = int(surface) * 64 + 1 + layer;
  const double sdx = x - kSunX, sdy = y - kSunY;
  if (sdx * sdx + sdy * sdy < (kSunRadius + 2) * (kSunRadius + 2)) key += 8;
  if (y > kWater - 110) key += 16 * int(TreeCoverage(x, y, true) + 2 * TreeCoverage(x, y, false));
  return key;
}

TRgb TLandscape::ShadePoint(double x, double y) const {
  switch (SurfaceAt(x, y)) {
    case TSurface::Lake: return ShadeLake(x, y);
    case TSurface::Creek: return ShadeCreek(x, y);
    case TSurface::Land: break;
  }
  return y < kWater ? ShadeAbove(x, y) : ShadeBank(x, y);
}

TBitmap32 TLandscape::PaintBackground() const {
  TBitmap32 out(kW, kH);
  const std::vector<float> reeds = ReedCoverage();
  // Pixels on a silhouette edge get 2 x 2 samples; inside a shape one sample is enough, and
  // that keeps the painting quick.
  constexpr double kSub[2] = {0.25, 0.75};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int key = EdgeKey(x + kSub[0], y + kSub[0]);
      const bool edge = key != EdgeKey(x + kSub[1], y + kSub[0]) || key != EdgeKey(x + kSub[0], y + kSub[1]) ||
                        key != EdgeKey(x + kSub[1], y + kSub[1]);
      TRgb c;
      if (edge) {
        for (double sy : kSub)
          for (double sx : kSub) c = Add(c, Scale(ShadePoint(x + sx, y + sy), 0.25));
      } else {
        c = ShadePoint(x + 0.5, y + 0.5);
      }
      const double reed = reeds[size_t(y) * kW + size_t(x)];
      c = Mix(c, Rgb(18, 22, 16), reed * 0.92);
      // A little dither keeps the long gradients of the sky free of bands in the JPEG.
      const double dither = (LatticeValue(x, y, 7) - 0.5) * 1.5;
      out.Pixel(x, y) = ToColor32(Add(c, Rgb(dither, dither, dither)));
    }
  }
  return out;
}

TBitmap32 TLandscape::PaintRegionMap() const {
  TBitmap32 map(kW, kH, kNoRegionColour);
  const std::vector<float> reeds = ReedCoverage();
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Reeds standing in the water stay out of the regions, or the waves would wash them away.
      if (reeds[size_t(y) * kW + size_t(x)] > 0.1f) continue;
      switch (SurfaceAt(x + 0.5, y + 0.5)) {
        case TSurface::Lake: map.Pixel(x, y) = kLakeRegionColour; break;
        case TSurface::Creek: map.Pixel(x, y) = kCreekRegionColour; break;
        case TSurface::Land: break;
      }
    }
  }
  return map;
}

}  // namespace lumi::demo
