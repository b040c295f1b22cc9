/*
 * Paints shapes straight into a region map and reports the rectangle they touched. Rectangles are
 * half-open, with Right and Bottom one past the last pixel, and are clipped to the map before
 * pixels are written. A segment is a row of discs whose rectangles are joined, a polygon is filled
 * row by row, and the flood fill reads the photo but writes the map.
 */
#include "studio/RegionPainting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumi {

namespace {
// A rectangle wholly outside the map becomes the default one, which IsEmpty and UnionRect treat as
// nothing.
TRect ClipToMap(const TBitmap32& map, TRect r) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, map.Width());
  r.Bottom = std::min(r.Bottom, map.Height());
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}
bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
}  // namespace

TRect UnionRect(const TRect& a, const TRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

TRect PaintDisc(TBitmap32& map, TPicturePoint c, int32_t radius, TColor32 colour) {
  radius = std::max(radius, 0);
  // The + 1 makes the far sides exclusive: radius 2 around x = 5 gives 3 to 8, so columns 3 to 7
  // are tested.
  const TRect box = ClipToMap(map, {c.X - radius, c.Y - radius, c.X + radius + 1, c.Y + radius + 1});
  const int64_t r2 = int64_t(radius) * radius;
  for (int32_t y = box.Top; y < box.Bottom; ++y)
    for (int32_t x = box.Left; x < box.Right; ++x) {
      const int64_t dx = x - c.X, dy = y - c.Y;
      if (dx * dx + dy * dy <= r2) map.Pixel(x, y) = colour;
    }
  return box;
}

TRect PaintSegment(TBitmap32& map, TPicturePoint from, TPicturePoint to, int32_t radius, TColor32 colour) {
  // Steps follow the longer axis, so neighbouring centres differ by at most one pixel each way:
  // (0,0) to (4,2) takes 4 steps through (1,1), (2,1) and (3,2). Equal ends give 0 steps and a
  // single disc.
  const int32_t steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
  TRect changed;
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = steps ? double(i) / steps : 0.0;
    TPicturePoint p{int32_t(std::lround(from.X + (to.X - from.X) * t)), int32_t(std::lround(from.Y + (to.Y - from.Y) * t))};
    changed = UnionRect(changed, PaintDisc(map, p, radius, colour));
  }
  return changed;
}

TRect FillPolygon(TBitmap32& map, const std::vector<TPicturePoint>& pts, TColor32 colour) {
  if (pts.size() < 3) return {};
  TRect box{pts[0].X, pts[0].Y, pts[0].X + 1, pts[0].Y + 1};
  for (const auto& p : pts) box = UnionRect(box, {p.X, p.Y, p.X + 1, p.Y + 1});
  box = ClipToMap(map, box);
  TRect changed;
  std::vector<double> crossings;
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const TPicturePoint a = pts[i], b = pts[(i + 1) % pts.size()];
      // Edges count half-open in y, so a vertex shared by two edges is crossed once.
      if ((a.Y + 0.5 <= cy) != (b.Y + 0.5 <= cy))
        crossings.push_back(a.X + 0.5 + (cy - a.Y - 0.5) * double(b.X - a.X) / double(b.Y - a.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel belongs to the span when its centre is at or right of the first crossing and left
      // of the second: crossings 2.5 and 5.5 paint columns 2 to 4. Two polygons sharing an edge
      // therefore do not both paint the pixels on it.
      const int32_t x0 = std::max(box.Left, int32_t(std::ceil(crossings[i] - 0.5)));
      const int32_t x1 = std::min(box.Right - 1, int32_t(std::ceil(crossings[i + 1] - 0.5)) - 1);
      for (int32_t x = x0; x <= x1; ++x) map.Pixel(x, y) = colour;
      if (x0 <= x1) changed = UnionRect(changed, {x0, y, x1 + 1, y + 1});
    }
  }
  return changed;
}

TRect FloodFillSimilar(TBitmap32& map, const TBitmap32& photo, TPicturePoint seed, int32_t tolerance, TColor32 colour) {
  // One set of coordinates indexes both bitmaps, so their sizes must agree; a seed outside the
  // photo fills nothing.
  if (!photo.Contains(seed.X, seed.Y) || map.Width() != photo.Width() || map.Height() != photo.Height()) return {};
  const TColor32 s = photo.Pixel(seed.X, seed.Y);
  auto similar = [&](TColor32 c) {
    for (int shift : {16, 8, 0})
      if (std::abs(int32_t((c >> shift) & 0xFF) - int32_t((s >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  std::vector<uint8_t> seen(size_t(photo.Width()) * size_t(photo.Height()), 0);
  std::vector<TPicturePoint> stack{seed};
  seen[size_t(seed.Y) * size_t(photo.Width()) + size_t(seed.X)] = 1;
  TRect changed;
  while (!stack.empty()) {
    const TPicturePoint p = stack.back();
    stack.pop_back();
    map.Pixel(p.X, p.Y) = colour;
    changed = UnionRect(changed, {p.X, p.Y, p.X + 1, p.Y + 1});
    for (TPicturePoint n : {TPicturePoint{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}}) {
      if (!photo.Contains(n.X, n.Y)) continue;
      uint8_t& mark = seen[size_t(n.Y) * size_t(photo.Width()) + size_t(n.X)];
      if (mark || !similar(photo.Pixel(n.X, n.Y))) continue;
      // Marked when pushed, not when popped, so a pixel reached from several neighbours enters the
      // stack once.
      mark = 1;
      stack.push_back(n);
    }
  }
  return changed;
}

}  // namespace lumi
