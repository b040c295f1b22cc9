#include "engine/uRain.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

double CosDeg(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  if (r == 0) return 1;
  if (r == 90 || r == -90 || r == 270 || r == -270) return 0;
  if (r == 180 || r == -180) return -1;
  return std::cos(degrees * M_PI / 180.0);
}

namespace {
int32_t FallPercent(int32_t index) { return SpeedTable[size_t(std::clamp<int32_t>(index, 0, 20))]; }

TColor32 Grey(int32_t level, int32_t alpha) {
  const uint8_t g = uint8_t(level);
  return Color32(uint8_t(std::clamp(alpha, 0, 255)), g, g, g);
}
}  // namespace

void TRain::SetCount(int32_t n) { Count = std::clamp(n, 0, kMaxDrops); }

void TRain::Initialize() {
  Drops.assign(size_t(Count), TRainDrop{});
  const int32_t w = Bitmap ? Bitmap->Width() : 0, h = Bitmap ? Bitmap->Height() : 0;
  for (TRainDrop& d : Drops) {
    d.X = Random->Int(w);
    d.Y = Random->Int(h);
    d.Size = 2 + Random->Int(3);
    d.Length = 1 + Random->Int(4);
  }
}

void TRain::Animate() {
  const int32_t w = Bitmap ? Bitmap->Width() : 0, h = Bitmap ? Bitmap->Height() : 0;
  const double step = Elapsed / 50.0 * FallPercent(FallSpeed) / 100.0 * Speed / 100.0;
  const double slant = CosDeg(Angle);
  for (TRainDrop& d : Drops) {
    const double oldY = d.Y;
    d.Y += d.Size * step * 3;
    d.X += slant * (d.Y - oldY);
    // A drop that leaves on one side comes back on the other, up to 100 pixels outside so that
    // it slants in. Only the side it is moving towards sends it across.
    if (d.X < -20 && slant < 0) {
      d.X = w + Random->Int(100);
    } else if (d.X > w + 20 && slant > 0) {
      d.X = -Random->Int(100);
    }
    if (d.Y > h) d.Y = -Random->Int(100);
  }
  DrawDrops();
}

namespace {
// A streak's end point as a pixel coordinate; far-off values only need to stay far off.
int32_t Coordinate(double v) { return int32_t(std::clamp<int64_t>(Round64(v), INT32_MIN / 2, INT32_MAX / 2)); }
}  // namespace

void TRain::DrawDrops() {
  if (!Bitmap) return;
  const double slant = CosDeg(Angle);
  for (const TRainDrop& d : Drops) {
    const int32_t x0 = Coordinate(d.X), y0 = Coordinate(d.Y);
    const int32_t shade = 5 - d.Size;  // 1..3
    const int32_t grey = 200 + 55 / shade;
    const int32_t ye = Coordinate(y0 + double(d.Size) * d.Length * DropLength / 10.0);
    const int32_t xe = Coordinate(x0 + slant * (double(ye) - y0));
    const int32_t xm = Coordinate(x0 + 6.0 * (double(xe) - x0) / 8.0);
    const int32_t ym = Coordinate(y0 + 6.0 * (double(ye) - y0) / 8.0);
    const int64_t tail = std::clamp<int64_t>(Round64((150 - shade * 20) * double(Opacity) / 10.0), 0, 255);
    const int64_t head = std::clamp<int64_t>(Round64((255 - shade * 20) * double(Opacity) / 10.0), 0, 255);
    // The stepped lines walk only the part of a streak that crosses the picture.
    DrawSteppedLine(*Bitmap, x0, y0, xm, ym, Grey(grey, int32_t(tail)));
    DrawSteppedLine(*Bitmap, xm, ym, xe, ye, Grey(grey, int32_t(head)));
  }
}

}  // namespace lumi
