#pragma once
// The snow layer: flakes that fall over the composed frame, sway sideways, change size now and
// then and start again above the picture once they leave it at the bottom.
#include <cstdint>
#include <vector>

#include "platform/Random.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {

struct TSnowFlake {
  double X = 0;
  double Y = 0;
  int32_t Size = 2;  // 2, 3 or 4: fall rate and pattern
  double Drift = 0;  // -1, 0 or +1
};

class TSnow {
 public:
  static constexpr int32_t kMaxFlakes = 1000;

  int32_t Count = 0;
  TBitmap32* Bitmap = nullptr;  // the engine's Composite; not owned
  TRandom* Random = nullptr;    // the engine's generator; not owned
  std::vector<TSnowFlake> Flakes;
  int32_t FallSpeed = 2;  // index into SpeedTable
  int32_t Speed = 100;    // percent
  int32_t Elapsed = 0;    // milliseconds since the previous frame
  int32_t Opacity = 0;    // tenths

  // At most kMaxFlakes; a negative count means no flakes.
  void SetCount(int32_t n);
  void Initialize();
  void Animate();
  void DrawFlakes();
  void DrawFlake(int32_t x, int32_t y, int32_t size);
};

}  // namespace lumi
