#pragma once
// The rain layer: slanting two-part streaks that fall fast over the composed frame and start
// again above the picture once they leave it at the bottom.
#include <cstdint>
#include <vector>

#include "platform/Random.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {

// Cosine of an angle in degrees. Whole quarter turns give exact 0, 1 and -1, so vertical rain
// never creeps sideways.
double CosDeg(double degrees);

struct TRainDrop {
  double X = 0;  // upper end of the streak
  double Y = 0;
  int32_t Size = 2;    // 2, 3 or 4: fall rate, length, grey level, alphas
  int32_t Length = 1;  // 1..4
};

class TRain {
 public:
  static constexpr int32_t kMaxDrops = 1000;

  int32_t Count = 0;
  TBitmap32* Bitmap = nullptr;  // the engine's Composite; not owned
  TRandom* Random = nullptr;    // the engine's generator; not owned
  std::vector<TRainDrop> Drops;
  int32_t FallSpeed = 2;  // index into SpeedTable
  int32_t Elapsed = 0;    // milliseconds since the previous frame
  int32_t Angle = 90;     // direction of the streaks in degrees (180 - the scene's rain angle)
  int32_t Speed = 100;    // percent
  int32_t DropLength = 10;  // tenths
  int32_t Opacity = 0;      // tenths

  // At most kMaxDrops; a negative count means no drops.
  void SetCount(int32_t n);
  void Initialize();
  void Animate();
  void DrawDrops();
};

}  // namespace lumi
