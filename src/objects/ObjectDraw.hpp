#pragma once
// Stretched drawing of an object's picture, nearest-neighbour, with the per-pixel rule passed
// as a function object so that the inner loop has no indirect call.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "objects/uObject.hpp"
#include "platform/Drawing.hpp"

namespace lumi {

// F over B with alpha a (0..255): c = (F.c * a + B.c * (255 - a)) div 255, alpha byte a.
inline TColor32 BlendOver(TColor32 F, TColor32 B, uint32_t a) {
  // The two ends are exact shortcuts of the formula and by far the most common cases.
  if (a == 255) return F | 0xFF000000u;
  if (a == 0) return B & 0x00FFFFFFu;
  return (a << 24) | (BlendColor(F, B, a) & 0x00FFFFFFu);
}

// d[i] = BlendOver(f[i], d[i], alpha[i] * master / 255) for i < n, several pixels at a time.
void BlendRowOver(const TColor32* f, const uint8_t* alpha, uint32_t master, TColor32* d, int32_t n);

// Copies the pixels of `src` into `mirror` (resized only when the size differs) and flips it.
inline void MakeMirror(const TBitmap32& src, TBitmap32& mirror) {
  if (mirror.Width() != src.Width() || mirror.Height() != src.Height()) mirror.SetSize(src.Width(), src.Height());
  for (int32_t y = 0; y < src.Height(); ++y) std::reverse_copy(src.Row(y), src.Row(y) + src.Width(), mirror.Row(y));
}

// Where a picture drawn over (v.Left, v.Top, v.Right, v.Bottom) of `dst` lands, clipped to `dst`:
// the drawn columns x0..x1-1 and rows y0..y1-1, nearest-neighbour.
struct TStretchArea {
  int32_t X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
  int64_t SourceHeight = 0, DrawnHeight = 0, Top = 0;
  // The source row drawn on row y.
  int32_t SourceRow(int32_t y) const { return int32_t((int64_t(y) - Top) * SourceHeight / DrawnHeight); }
};

// The area of the drawing, with the source column of each drawn column in `columns`; false when
// nothing is drawn.
inline bool StretchArea(const TBitmap32& src, const TBitmap32& dst, const TObjectView& v, std::vector<int32_t>& columns,
                        TStretchArea& area) {
  const int64_t sw = src.Width(), sh = src.Height();
  const int64_t dw = int64_t(v.Right) - v.Left, dh = int64_t(v.Bottom) - v.Top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  area.X0 = std::max(v.Left, 0);
  area.X1 = std::min(v.Right, dst.Width());
  area.Y0 = std::max(v.Top, 0);
  area.Y1 = std::min(v.Bottom, dst.Height());
  if (area.X0 >= area.X1 || area.Y0 >= area.Y1) return false;
  area.SourceHeight = sh;
  area.DrawnHeight = dh;
  area.Top = v.Top;
  columns.resize(size_t(area.X1 - area.X0));
  for (int32_t x = area.X0; x < area.X1; ++x) columns[size_t(x - area.X0)] = int32_t((int64_t(x) - v.Left) * sw / dw);
  return true;
}

// Draws all of `src` onto (v.Left, v.Top, v.Right, v.Bottom) of `dst`, clipped to `dst`.
// pixel(F, B, u, row) returns the new destination pixel for source pixel (u, row).
template <class PixelRule>
void StretchPicture(const TBitmap32& src, TBitmap32& dst, const TObjectView& v, std::vector<int32_t>& columns,
                    PixelRule&& pixel) {
  TStretchArea area;
  if (!StretchArea(src, dst, v, columns, area)) return;
  const int32_t n = area.X1 - area.X0;
  for (int32_t y = area.Y0; y < area.Y1; ++y) {
    const int32_t row = area.SourceRow(y);
    const TColor32* s = src.Row(row);
    TColor32* d = dst.Row(y) + area.X0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t u = columns[size_t(i)];
      d[i] = pixel(s[u], d[i], u, row);
    }
  }
}

// The stretched drawing with the rule BlendOver(F, B, alpha * master / 255): alpha is the
// picture's own alpha plane (src.Width x src.Height bytes, of the picture before mirroring when
// `flipped`), or 255 everywhere when `alphaPlane` is null. Each drawn row is gathered into
// `pixels` and `alphas` and blended as a whole.
void StretchPictureOver(const TBitmap32& src, const uint8_t* alphaPlane, bool flipped, uint32_t master,
                        TBitmap32& dst, const TObjectView& v, std::vector<int32_t>& columns,
                        std::vector<TColor32>& pixels, std::vector<uint8_t>& alphas);

}  // namespace lumi
