#include "engine/uSnow.hpp"

#include <algorithm>

#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

namespace {
// Flake patterns as offsets from the flake's pixel, with the Base of their alpha. The centre
// comes first; every pixel of a pattern appears once.
struct TFlakePixel {
  int8_t Dx, Dy;
  int16_t Base;
};
constexpr TFlakePixel kSize2[] = {{0, 0, 240}, {1, 0, 140}, {0, 1, 140}};
constexpr TFlakePixel kSize3[] = {{0, 0, 240},   {-1, 0, 200},  {0, -1, 200}, {1, 0, 200}, {0, 1, 200},
                                  {-1, -1, 100}, {-1, 1, 100}, {1, -1, 100}, {1, 1, 100}};
constexpr TFlakePixel kSize4[] = {{0, 0, 240},  {-1, 0, 240}, {-1, 1, 240}, {0, -1, 240}, {0, 1, 240}, {0, 2, 240},
                                  {1, -1, 240}, {1, 0, 240},  {1, 1, 240},  {1, 2, 240},  {2, 0, 240}, {2, 1, 240}};

int32_t FallPercent(int32_t index) { return SpeedTable[size_t(std::clamp<int32_t>(index, 0, 20))]; }
}  // namespace

void TSnow::SetCount(int32_t n) { Count = std::clamp(n, 0, kMaxFlakes); }

void TSnow::Initialize() {
  Flakes.assign(size_t(Count), TSnowFlake{});
  const int32_t w = Bitmap ? Bitmap->Width() : 0, h = Bitmap ? Bitmap->Height() : 0;
  for (TSnowFlake& f : Flakes) {
    f.X = Random->Int(w);
    f.Y = Random->Int(h);
    f.Drift = 1 - Random->Int(3);
    f.Size = 2 + Random->Int(3);
  }
}

void TSnow::Animate() {
  const int32_t w = Bitmap ? Bitmap->Width() : 0, h = Bitmap ? Bitmap->Height() : 0;
  const double step = Elapsed / 70.0 * FallPercent(FallSpeed) / 100.0 * Speed / 100.0;
  for (TSnowFlake& f : Flakes) {
    f.Y += f.Size * step;
    f.X += f.Drift * step;
    if (Random->Int(20) == 0) f.Size += Random->Int(3) - 1;
    // A flake that leaves on one side comes back on the other, a little outside the picture so
    // that it drifts in. The direction decides, so a flake placed beyond the right edge on its
    // way in is not sent back to the left.
    if (f.X < 0 && f.Drift < 0) {
      f.X = w + Random->Int(50);
    } else if (f.X > w && f.Drift > 0) {
      f.X = -Random->Int(50);
    }
    f.Size = std::clamp(f.Size, 2, 4);
    if (f.Y > h - 1) f.Y = -Random->Int(100);
  }
  DrawFlakes();
}

void TSnow::DrawFlakes() {
  // Flakes lie anywhere on a picture far larger than the caches: the rows of a flake a few places
  // ahead are fetched while this one is blended.
  constexpr size_t kAhead = 8;
  const TBitmap32* bmp = Bitmap;
  for (size_t i = 0; i < Flakes.size(); ++i) {
    if (bmp && i + kAhead < Flakes.size()) {
      const int32_t x = Round(Flakes[i + kAhead].X), y = Round(Flakes[i + kAhead].Y);
      if (x >= 1 && y >= 1 && int64_t(x) + 2 < bmp->Width() && int64_t(y) + 2 < bmp->Height())
        for (int32_t dy = -1; dy <= 2; ++dy) __builtin_prefetch(bmp->Row(y + dy) + x, 1);
    }
    const TSnowFlake& f = Flakes[i];
    DrawFlake(Round(f.X), Round(f.Y), f.Size);
  }
}

void TSnow::DrawFlake(int32_t x, int32_t y, int32_t size) {
  if (!Bitmap) return;
  const TFlakePixel* first = kSize3;
  size_t n = std::size(kSize3);
  if (size <= 2) {
    first = kSize2;
    n = std::size(kSize2);
  } else if (size >= 4) {
    first = kSize4;
    n = std::size(kSize4);
  }
  const int32_t s = std::clamp(size, 2, 4);
  TBitmap32& bmp = *Bitmap;
  // Every pattern lies within one pixel left and above and two right and below of its pixel.
  const bool inside = x >= 1 && y >= 1 && int64_t(x) + 2 < bmp.Width() && int64_t(y) + 2 < bmp.Height();
  for (size_t i = 0; i < n; ++i) {
    const TFlakePixel& p = first[i];
    const int32_t alpha = int32_t(std::clamp<int64_t>(int64_t(p.Base - (4 - s) * 40) * Opacity / 10, 0, 255));
    const TColor32 c = Color32(uint8_t(alpha), 255, 255, 255);
    if (inside) {
      TColor32& px = bmp.Row(y + p.Dy)[x + p.Dx];
      px = BlendColor(c, px, uint32_t(alpha));
    } else {
      BlendPixel(bmp, x + p.Dx, y + p.Dy, c);
    }
  }
}

}  // namespace lumi
