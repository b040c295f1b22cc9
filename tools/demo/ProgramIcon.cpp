#include "demo/ProgramIcon.hpp"

#include <cmath>
#include <stdexcept>

#include "demo/DemoMath.hpp"
#include "platform/codecs/PictureEncoding.hpp"

namespace lumi::demo {

namespace {

constexpr double kHorizon = 0.56;  // of the icon's height
constexpr double kSunX = 0.5, kSunY = 0.44, kSunRadius = 0.15;
constexpr double kRim = 0.035;  // the dark ring round the disc, of the icon's size

// The colour seen at (u, v) in 0..1 across the icon, ignoring the disc's edge.
TRgb SceneAt(double u, double v) {
  if (v < kHorizon) {
    // Sky: night blue at the top, amber at the horizon, the sun a soft-edged disc.
    const double t = v / kHorizon;
    TRgb sky = Mix(Rgb(24, 36, 92), Rgb(246, 150, 72), SmoothStep(0.15, 1.0, t));
    const double d = std::hypot(u - kSunX, v - kSunY) / kSunRadius;
    const double glow = std::exp(-d * d * 0.35) * 0.45;
    sky = Mix(sky, Rgb(255, 214, 130), glow);
    if (d < 1.0) sky = Mix(sky, Rgb(255, 240, 190), SmoothStep(1.0, 0.85, d));
    return sky;
  }
  // Water: darker than the sky it mirrors, the sun's path broken into bands that narrow with
  // distance from the horizon.
  const double depth = (v - kHorizon) / (1.0 - kHorizon);
  TRgb water = Mix(Rgb(176, 96, 64), Rgb(16, 32, 78), SmoothStep(0.0, 0.8, depth));
  const double band = 0.5 + 0.5 * std::sin(depth * 38.0 + std::sin(u * 9.0) * 0.8);
  const double path = std::exp(-std::pow((u - kSunX) / (0.05 + 0.12 * depth), 2.0));
  water = Mix(water, Rgb(255, 206, 120), path * SmoothStep(0.35, 0.9, band) * (1.0 - 0.6 * depth));
  return water;
}

}  // namespace

TBitmap32 PaintProgramIcon(int32_t size) {
  if (size < 1 || size > 256) throw std::invalid_argument("icon sizes are 1 to 256 pixels");
  TBitmap32 icon(size, size, 0);
  constexpr int kSamples = 4;
  const double step = 1.0 / (size * kSamples);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      TRgb sum;
      double cover = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (x * kSamples + sx + 0.5) * step, v = (y * kSamples + sy + 0.5) * step;
          const double r = std::hypot(u - 0.5, v - 0.5);
          if (r > 0.5) continue;
          // The rim stays at least one pixel wide, so that the disc reads on any background.
          const double rim = std::max(kRim, 1.0 / size);
          const TRgb c = r > 0.5 - rim ? Rgb(14, 22, 52) : SceneAt(u, v);
          sum = Add(sum, c);
          cover += 1;
        }
      }
      if (cover == 0) continue;
      const double alpha = cover / (kSamples * kSamples);
      icon.Pixel(x, y) = ToColor32(Scale(sum, 1.0 / cover), ToByte(alpha * 255.0));
    }
  }
  return icon;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// BITMAPINFOHEADER with the doubled height an icon's DIB carries (colour rows, then the mask's),
// the BGRA rows bottom-up, and the 1-bit AND mask (set where the pixel is fully transparent, for
// the systems that draw without the alpha).
std::vector<uint8_t> IconDib(const TBitmap32& image) {
  std::vector<uint8_t> dib;
  const auto w = uint32_t(image.Width()), h = uint32_t(image.Height());
  const uint32_t maskStride = ((w + 31) / 32) * 4;
  Put32(dib, 40);
  Put32(dib, w);
  Put32(dib, h * 2);
  Put16(dib, 1);   // planes
  Put16(dib, 32);  // bits per pixel
  Put32(dib, 0);   // BI_RGB
  Put32(dib, w * h * 4 + maskStride * h);
  for (int i = 0; i < 4; ++i) Put32(dib, 0);  // resolution and palette: unused
  for (int32_t y = image.Height() - 1; y >= 0; --y)
    for (int32_t x = 0; x < image.Width(); ++x) Put32(dib, image.Pixel(x, y));
  for (int32_t y = image.Height() - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskStride, 0);
    for (int32_t x = 0; x < image.Width(); ++x)
      if (AlphaOf(image.Pixel(x, y)) == 0) row[size_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return dib;
}

}  // namespace

std::vector<uint8_t> EncodeIco(std::span<const TBitmap32> images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const TBitmap32& image : images) {
    if (image.Width() != image.Height() || image.Width() < 1 || image.Width() > 256)
      throw std::invalid_argument("icon images are square, 1 to 256 pixels");
    bodies.push_back(image.Width() == 256 ? EncodePng(image, true) : IconDib(image));
  }
  std::vector<uint8_t> ico;
  Put16(ico, 0);  // reserved
  Put16(ico, 1);  // an icon, not a cursor
  Put16(ico, uint32_t(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int32_t side = images[i].Width();
    ico.push_back(uint8_t(side == 256 ? 0 : side));  // 0 stands for 256
    ico.push_back(uint8_t(side == 256 ? 0 : side));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    Put16(ico, 1);   // planes
    Put16(ico, 32);  // bits per pixel
    Put32(ico, uint32_t(bodies[i].size()));
    Put32(ico, offset);
    offset += uint32_t(bodies[i].size());
  }
  for (const auto& body : bodies) ico.insert(ico.end(), body.begin(), body.end());
  return ico;
}

}  // namespace lumi::demo
