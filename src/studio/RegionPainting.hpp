#pragma once
// Painting on a region map (pixels in the region colour table): a round brush, a filled polygon
// and a flood fill of the photo's connected area of similar colour. Each returns the rectangle
// of the pixels it may have changed (empty when none), so that an edit keeps only that part.
#include <cstdint>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

struct TPicturePoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPicturePoint&) const = default;
};

// The smallest rectangle holding both (an empty one counts as nothing).
TRect UnionRect(const TRect& a, const TRect& b);

// Every pixel whose centre lies within `radius` pixels of (x, y): a radius of 0 is that pixel.
TRect PaintDisc(TBitmap32& map, TPicturePoint centre, int32_t radius, TColor32 colour);
// Discs along the segment, one a pixel apart, so a fast stroke leaves no gaps.
TRect PaintSegment(TBitmap32& map, TPicturePoint from, TPicturePoint to, int32_t radius, TColor32 colour);
// Pixels whose centres lie inside the polygon whose corners are pixel centres (even-odd rule; a
// centre on an edge counts on the top and left sides only); fewer than three points fill nothing.
TRect FillPolygon(TBitmap32& map, const std::vector<TPicturePoint>& points, TColor32 colour);
// The 4-connected area of `photo` around `seed` whose pixels differ from the seed's colour by at
// most `tolerance` (0..255) in each of red, green and blue; `map` has the photo's size.
TRect FloodFillSimilar(TBitmap32& map, const TBitmap32& photo, TPicturePoint seed, int32_t tolerance, TColor32 colour);

}  // namespace lumi
