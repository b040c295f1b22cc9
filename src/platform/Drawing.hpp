#pragma once
// Painting on TBitmap32: blended pixels, stretched copies, stepped lines, antialiased polygons and
// a plain ellipse. Every operation clips to the target picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

struct TFloatPoint {
  double X = 0, Y = 0;
};

// F's colour over B with alpha a (0..255); B keeps its alpha byte. Each channel becomes
// (F * a + B * (255 - a)) div 255, so a = 255 gives F's colour and a = 0 leaves B.
inline TColor32 BlendColor(TColor32 f, TColor32 b, uint32_t a) {
  const uint32_t na = 255 - a;
  // Red and blue side by side in 16-bit fields, green alone. No field sum exceeds 255 * 255, and
  // for every such v, v div 255 = (v + 1 + v div 256) div 256, so the fields never carry.
  const uint32_t rb = (f & 0xFF00FFu) * a + (b & 0xFF00FFu) * na;
  const uint32_t g = ((f >> 8) & 0xFF) * a + ((b >> 8) & 0xFF) * na;
  const uint32_t rbq = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  const uint32_t gq = (g + 1 + (g >> 8)) >> 8;
  return (b & 0xFF000000u) | rbq | (gq << 8);
}

// Blends `c` over pixel (x, y) with c's own alpha; pixels outside the picture are skipped.
inline void BlendPixel(TBitmap32& bmp, int32_t x, int32_t y, TColor32 c) {
  if (!bmp.Contains(x, y)) return;
  TColor32& p = bmp.Pixel(x, y);
  p = BlendColor(c, p, AlphaOf(c));
}

// Copies the w x h block of `src` at (sx, sy) to (dx, dy) of `dst`, pixel for pixel, clipped to
// both pictures.
void CopyRect(TBitmap32& dst, int32_t dx, int32_t dy, const TBitmap32& src, int32_t sx, int32_t sy, int32_t w,
              int32_t h);

// Resizes `dst` to w x h and fills it from the whole of `src`, each target pixel taking exactly one
// source pixel (the one under the target pixel's centre). Never blends, so it keeps exact colours.
void StretchNearest(TBitmap32& dst, int32_t w, int32_t h, const TBitmap32& src);

// Resizes `dst` to w x h and fills it from the whole of `src` by bilinear interpolation of the
// colour channels (alpha becomes 255). Same size: an unchanged copy.
void StretchBilinear(TBitmap32& dst, int32_t w, int32_t h, const TBitmap32& src);

// A one-pixel line stepped without antialiasing from (x1, y1) towards (x2, y2), blended with c's
// alpha. The second point itself is not drawn; a line of no length draws nothing.
void DrawSteppedLine(TBitmap32& bmp, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c);

// Fills the polygon with c, blending each pixel with c's alpha times the part of the pixel that the
// polygon covers (exact area, so edges are antialiased). A polygon without area draws nothing.
void FillPolygonAA(TBitmap32& bmp, const TFloatPoint* points, size_t count, TColor32 c);

// One blend of a recorded drawing: pixel Index (row x width + column) becomes
// BlendColor(Colour, pixel, Alpha). Replaying the list does exactly what the drawing did.
struct TBlendOp {
  uint32_t Index;
  TColor32 Colour;
  uint32_t Alpha;
};
// The blends FillPolygonAA and DrawSteppedLine would make on a width x height picture, appended
// to `ops` in their order, for drawings repeated over changing pixels.
void RecordPolygonAA(int32_t width, int32_t height, const TFloatPoint* points, size_t count, TColor32 c,
                     std::vector<TBlendOp>& ops);
void RecordSteppedLine(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c,
                       std::vector<TBlendOp>& ops);
// Applies recorded blends to a picture of the size they were recorded for.
void ReplayBlends(TBitmap32& bmp, const std::vector<TBlendOp>& ops);
// The ellipse inscribed in the box (x1, y1)..(x2, y2) (right and bottom exclusive), drawn opaque:
// a one-pixel outline in `pen`, the inside in `brush`.
void DrawEllipse(TBitmap32& bmp, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 pen, TColor32 brush);

}  // namespace lumi
