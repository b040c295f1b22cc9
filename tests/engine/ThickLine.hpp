#pragma once
// The clock's thick line drawn on its own, straight from its rule: the clock records its lines
// and replays the blends, and the tests hold the replay against this.
#include <cstdint>

#include "platform/Drawing.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi::test {

// A line of half-width w: two antialiased quadrilaterals, one widened sideways and one up and
// down, each blended with the colour's alpha, the first complete before the second.
inline void DrawThickLine(TBitmap32& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 colour,
                          int32_t w) {
  const double X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, W = w;
  const TFloatPoint sideways[4] = {{X1 - W, Y1}, {X1 + W, Y1}, {X2 + W, Y2}, {X2 - W, Y2}};
  const TFloatPoint upDown[4] = {{X1, Y1 + W}, {X1, Y1 - W}, {X2, Y2 - W}, {X2, Y2 + W}};
  FillPolygonAA(target, sideways, 4, colour);
  FillPolygonAA(target, upDown, 4, colour);
}

}  // namespace lumi::test
