#pragma once
// The demo's landscape: a lake at sunset below layered mountains and a treeline, with a grassy
// bank in each lower corner and a creek running through the right-hand bank into the lake.
// The background picture and the region map are drawn from the same geometry, so the water
// regions sit exactly where the picture shows water.
#include <cstdint>
#include <vector>

#include "demo/DemoMath.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi::demo {

// Region colours of the map (0x00RRGGBB): index 1 for the reflecting lake, index 2 for the creek.
constexpr TColor32 kLakeRegionColour = 0x000000FF;
constexpr TColor32 kCreekRegionColour = 0x00FF00FF;
constexpr TColor32 kNoRegionColour = 0x00000000;

class TLandscape {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  // First row of the lake: the water line, and the line the reflection mirrors about.
  static constexpr int kWaterLine = 468;
  static constexpr double kSunX = 842, kSunY = 266, kSunRadius = 24;

  TLandscape();

  TBitmap32 PaintBackground() const;
  TBitmap32 PaintRegionMap() const;

 private:
  enum class TSurface { Land, Lake, Creek };

  struct TTree {
    double X, Base, Height, HalfWidth;
    int Tiers;
    bool Back;  // the hazier row behind
  };

  struct TReed {
    double X0, Y0, Height, Lean, Width;
  };

  // What lies at a point of the picture (continuous coordinates, y down).
  TSurface SurfaceAt(double x, double y) const;
  double BankTop(double x) const;  // rows below this belong to the near banks
  double CreekCentre(double y) const;
  double CreekHalfWidth(double y) const;
  double RidgeTop(int layer, double x) const;  // from the table, interpolated
  double RidgeNoise(int layer, double x) const;
  double CloudNoise(double x, double y) const;  // from the grid, interpolated

  // Which shapes a point lies in: pixels whose corners all agree lie inside one shape.
  int EdgeKey(double x, double y) const;
  TRgb ShadePoint(double x, double y) const;
  // Colour of the world above the water line at a point: sky, sun, clouds, ranges and trees.
  TRgb ShadeAbove(double x, double y) const;
  TRgb ShadeLake(double x, double y) const;
  TRgb ShadeBank(double x, double y) const;
  TRgb ShadeCreek(double x, double y) const;
  TRgb SkyColour(double x, double y) const;
  double TreeCoverage(double x, double y, bool back) const;

  // Antialiased coverage of the reeds over the banks' edges, per pixel.
  std::vector<float> ReedCoverage() const;

  std::vector<TTree> Trees;
  std::vector<std::vector<int>> TreeBuckets;  // tree indices by 32-pixel column bucket
  std::vector<TReed> Reeds;
  // The two noise fields that every pixel asks for, sampled once: the ridge lines at a quarter
  // pixel, the clouds at a whole pixel.
  static constexpr int kRidgeMargin = 300, kRidgeSteps = 4;
  std::vector<double> Ridges[3];
  static constexpr int kCloudRows = 480;
  std::vector<float> Clouds;
};

}  // namespace lumi::demo
