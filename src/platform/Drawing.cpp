#include "platform/Drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lumi {

void CopyRect(TBitmap32& dst, int32_t dx, int32_t dy, const TBitmap32& src, int32_t sx, int32_t sy, int32_t w,
              int32_t h) {
  // Clip against the source, then against the target, moving both origins together.
  int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
  x0 = std::max<int64_t>(x0, std::max<int64_t>(-int64_t(sx), -int64_t(dx)));
  y0 = std::max<int64_t>(y0, std::max<int64_t>(-int64_t(sy), -int64_t(dy)));
  x1 = std::min<int64_t>(x1, std::min<int64_t>(int64_t(src.Width()) - sx, int64_t(dst.Width()) - dx));
  y1 = std::min<int64_t>(y1, std::min<int64_t>(int64_t(src.Height()) - sy, int64_t(dst.Height()) - dy));
  if (x1 <= x0 || y1 <= y0) return;
  for (int64_t y = y0; y < y1; ++y) {
    std::memcpy(dst.Row(int32_t(dy + y)) + (dx + x0), src.Row(int32_t(sy + y)) + (sx + x0),
                size_t(x1 - x0) * sizeof(TColor32));
  }
}

void StretchNearest(TBitmap32& dst, int32_t w, int32_t h, const TBitmap32& src) {
  if (src.Empty() || w <= 0 || h <= 0) {
    dst.SetSize(w, h);
    return;
  }
  TBitmap32 out(w, h);
  std::vector<int32_t> cols(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) cols[x] = int32_t((int64_t(2 * int64_t(x) + 1) * src.Width()) / (2 * int64_t(w)));
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sy = int32_t((int64_t(2 * int64_t(y) + 1) * src.Height()) / (2 * int64_t(h)));
    const TColor32* s = src.Row(sy);
    TColor32* d = out.Row(y);
    for (int32_t x = 0; x < w; ++x) d[x] = s[cols[x]];
  }
  out.MasterAlpha = src.MasterAlpha;
  out.Resampler = src.Resampler;
  dst = std::move(out);
}

namespace {
struct TBilinearTap {
  int32_t I0, I1;
  uint32_t F;  // weight of I1 in 1/256
};

std::vector<TBilinearTap> BilinearTaps(int32_t target, int32_t source) {
  std::vector<TBilinearTap> taps(static_cast<size_t>(target));
  for (int32_t i = 0; i < target; ++i) {
    // Pixel centres line up: target centre i + 0.5 samples source position (i + 0.5) * s / t - 0.5.
    double p = (i + 0.5) * double(source) / double(target) - 0.5;
    p = std::clamp(p, 0.0, double(source - 1));
    const int32_t i0 = int32_t(std::floor(p));
    const int32_t i1 = std::min(i0 + 1, source - 1);
    taps[i] = {i0, i1, uint32_t(std::lround((p - i0) * 256.0))};
  }
  return taps;
}

inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t f) { return (a * (256 - f) + b * f + 128) >> 8; }

inline TColor32 LerpColor(TColor32 a, TColor32 b, uint32_t f) {
  return (Lerp8((a >> 16) & 0xFF, (b >> 16) & 0xFF, f) << 16) | (Lerp8((a >> 8) & 0xFF, (b >> 8) & 0xFF, f) << 8) |
         Lerp8(a & 0xFF, b & 0xFF, f);
}
}  // namespace

void StretchBilinear(TBitmap32& dst, int32_t w, int32_t h, const TBitmap32& src) {
  if (w == src.Width() && h == src.Height()) {
    if (&dst != &src) dst.Assign(src);
    return;
  }
  if (src.Empty() || w <= 0 || h <= 0) {
    dst.SetSize(w, h);
    return;
  }
  const std::vector<TBilinearTap> xs = BilinearTaps(w, src.Width());
  const std::vector<TBilinearTap> ys = BilinearTaps(h, src.Height());
  TBitmap32 out(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const TColor32* r0 = src.Row(ys[y].I0);
    const TColor32* r1 = src.Row(ys[y].I1);
    TColor32* d = out.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      const TBilinearTap& t = xs[x];
      const TColor32 top = LerpColor(r0[t.I0], r0[t.I1], t.F);
      const TColor32 bottom = LerpColor(r1[t.I0], r1[t.I1], t.F);
      d[x] = 0xFF000000u | LerpColor(top, bottom, ys[y].F);
    }
  }
  out.MasterAlpha = src.MasterAlpha;
  out.Resampler = src.Resampler;
  dst = std::move(out);
}

namespace {
// Sutherland-Hodgman step against one axis-parallel half-plane: keeps the side where
// coordinate `axis` (0 = x, 1 = y) is >= v (keepAbove) or <= v. `out` has room for 2n points.
size_t ClipAxis(const TFloatPoint* in, size_t n, TFloatPoint* out, int axis, double v, bool keepAbove) {
  size_t m = 0;
  if (n == 0) return 0;
  auto coord = [axis](const TFloatPoint& p) { return axis == 0 ? p.X : p.Y; };
  auto inside = [&](const TFloatPoint& p) { return keepAbove ? coord(p) >= v : coord(p) <= v; };
  for (size_t i = 0; i < n; ++i) {
    const TFloatPoint& a = in[i];
    const TFloatPoint& b = in[i + 1 == n ? 0 : i + 1];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out[m++] = a;
    if (ia != ib) {
      const double t = (v - coord(a)) / (coord(b) - coord(a));
      TFloatPoint p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
      if (axis == 0) p.X = v; else p.Y = v;
      out[m++] = p;
    }
  }
  return m;
}

double PolygonArea(const TFloatPoint* p, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) {
    const TFloatPoint& a = p[i];
    const TFloatPoint& b = p[i + 1 == n ? 0 : i + 1];
    s += a.X * b.Y - b.X * a.Y;
  }
  return std::fabs(s) / 2;
}
}  // namespace

namespace {
// Calls plot(x, y, cover8) for every pixel of a w x h picture that the polygon covers, with the
// covered part of the pixel in 1/255 (exact area, rounded).
template <class Plot>
void ForPolygonCells(int32_t width, int32_t height, const TFloatPoint* points, size_t count, Plot&& plot) {
  if (count < 3 || width <= 0 || height <= 0) return;
  double minY = points[0].Y, maxY = points[0].Y;
  for (size_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].Y);
    maxY = std::max(maxY, points[i].Y);
  }
  if (!std::isfinite(minY) || !std::isfinite(maxY)) return;
  // Each clip at most doubles the points (a straight cut meets every edge at most once).
  std::vector<TFloatPoint> buffer(count * (2 + 4 + 8 + 16));
  TFloatPoint* const a = buffer.data();
  TFloatPoint* const strip = a + 2 * count;
  TFloatPoint* const b = strip + 4 * count;
  TFloatPoint* const cell = b + 8 * count;
  const int32_t rowFrom = int32_t(std::max(0.0, std::floor(minY)));
  const int32_t rowTo = int32_t(std::min(double(height), std::ceil(maxY)));  // exclusive
  for (int32_t py = rowFrom; py < rowTo; ++py) {
    // The part of the polygon inside this row of pixels, then each pixel of that part.
    const size_t na = ClipAxis(points, count, a, 1, py, true);
    const size_t ns = ClipAxis(a, na, strip, 1, py + 1.0, false);
    if (ns < 3) continue;
    double minX = strip[0].X, maxX = strip[0].X;
    for (size_t i = 1; i < ns; ++i) {
      minX = std::min(minX, strip[i].X);
      maxX = std::max(maxX, strip[i].X);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX)) continue;
    const int32_t colFrom = int32_t(std::max(0.0, std::floor(minX)));
    const int32_t colTo = int32_t(std::min(double(width), std::ceil(maxX)));
    for (int32_t px = colFrom; px < colTo; ++px) {
      const size_t nb = ClipAxis(strip, ns, b, 0, px, true);
      const size_t nc = ClipAxis(b, nb, cell, 0, px + 1.0, false);
      if (nc < 3) continue;
      const double cover = std::min(1.0, PolygonArea(cell, nc));
      plot(px, py, uint32_t(cover * 255.0 + 0.5));
    }
  }
}

// Calls plot(x, y) for every pixel of the stepped line (x1, y1) -> (x2, y2) that lies inside a
// width x height picture. The walk starts at the first step whose major coordinate is inside and
// stops behind the last, so a line of any length costs at most one step per row or column of
// the picture; the pixels are those of the whole walk.
template <class Plot>
void ForSteppedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t width, int64_t height, Plot&& plot) {
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t n = std::max(ax, ay);
  // Bresenham along the major axis; the error starts half a step in so that the minor axis
  // changes at the midpoint and the line is symmetric.
  const bool xMajor = ax >= ay;
  const int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
  const int64_t err0 = major / 2;
  const int64_t start = xMajor ? x1 : y1, step = xMajor ? sx : sy, size = xMajor ? width : height;
  // Steps i in [first, last) whose major coordinate start + step * i lies in [0, size).
  const int64_t first = std::max<int64_t>(0, step > 0 ? -start : start - (size - 1));
  const int64_t last = std::min<int64_t>(n, step > 0 ? size - start : start + 1);
  if (first >= last) return;
  // The error after `first` steps: each step takes `minor` off and the minor axis moves (adding
  // `major`) whenever it would fall below 0, so it moved ceil((first * minor - err0) / major) times.
  // first < major and minor <= major < 2^32, so the products fit in 64 unsigned bits.
  const uint64_t taken = uint64_t(first) * uint64_t(minor), half = uint64_t(err0), whole = uint64_t(major);
  const uint64_t movesU = taken > half ? (taken - half + whole - 1) / whole : 0;
  const int64_t moves = int64_t(movesU);
  int64_t err = int64_t(half + movesU * whole - taken);
  int64_t x = xMajor ? x1 + sx * first : x1 + sx * moves;
  int64_t y = xMajor ? y1 + sy * moves : y1 + sy * first;
  for (int64_t i = first; i < last; ++i) {
    if (x >= 0 && y >= 0 && x < width && y < height) plot(x, y);
    if (xMajor) {
      x += sx;
      err -= ay;
      if (err < 0) {
        y += sy;
        err += ax;
      }
    } else {
      y += sy;
      err -= ax;
      if (err < 0) {
        x += sx;
        err += ay;
      }
    }
  }
}
}  // namespace

void DrawSteppedLine(TBitmap32& bmp, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c) {
  ForSteppedLine(x1, y1, x2, y2, bmp.Width(), bmp.Height(),
                 [&](int64_t x, int64_t y) { BlendPixel(bmp, int32_t(x), int32_t(y), c); });
}

void FillPolygonAA(TBitmap32& bmp, const TFloatPoint* points, size_t count, TColor32 c) {
  if (bmp.Empty()) return;
  const uint32_t alpha = AlphaOf(c);
  ForPolygonCells(bmp.Width(), bmp.Height(), points, count, [&](int32_t px, int32_t py, uint32_t cover8) {
    const uint32_t a8 = (alpha * cover8 + 127) / 255;
    if (a8 == 0) return;
    TColor32& p = bmp.Row(py)[px];
    p = BlendColor(c, p, a8);
  });
}

void RecordPolygonAA(int32_t width, int32_t height, const TFloatPoint* points, size_t count, TColor32 c,
                     std::vector<TBlendOp>& ops) {
  const uint32_t alpha = AlphaOf(c);
  ForPolygonCells(width, height, points, count, [&](int32_t px, int32_t py, uint32_t cover8) {
    const uint32_t a8 = (alpha * cover8 + 127) / 255;
    if (a8 != 0) ops.push_back(TBlendOp{uint32_t(py) * uint32_t(width) + uint32_t(px), c, a8});
  });
}

void RecordSteppedLine(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 c,
                       std::vector<TBlendOp>& ops) {
  ForSteppedLine(x1, y1, x2, y2, width, height, [&](int64_t x, int64_t y) {
    ops.push_back(TBlendOp{uint32_t(y) * uint32_t(width) + uint32_t(x), c, AlphaOf(c)});
  });
}

void ReplayBlends(TBitmap32& bmp, const std::vector<TBlendOp>& ops) {
  // Each blend names its pixel by its place in the picture row by row: row Index / w, column
  // Index % w, wherever the rows lie.
  const uint32_t w = uint32_t(bmp.Width());
  for (const TBlendOp& op : ops) {
    TColor32& p = bmp.Row(int32_t(op.Index / w))[op.Index % w];
    p = BlendColor(op.Colour, p, op.Alpha);
  }
}

void DrawEllipse(TBitmap32& bmp, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 pen, TColor32 brush) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  const double cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
  const double rx = (double(x2) - x1) / 2, ry = (double(y2) - y1) / 2;
  auto inside = [&](int32_t px, int32_t py) {
    if (px < x1 || px >= x2 || py < y1 || py >= y2) return false;
    const double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  for (int32_t py = y1; py < y2; ++py) {
    for (int32_t px = x1; px < x2; ++px) {
      if (!bmp.Contains(px, py) || !inside(px, py)) continue;
      const bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
      bmp.Pixel(px, py) = edge ? pen : brush;
    }
  }
}

}  // namespace lumi
