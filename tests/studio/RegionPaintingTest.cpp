#include "studio/RegionPainting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumi {
namespace {

// The map as rows of characters: '.' for 0, 'x' for anything else.
std::string Rows(const TBitmap32& map) {
  std::string out;
  for (int32_t y = 0; y < map.Height(); ++y) {
    for (int32_t x = 0; x < map.Width(); ++x) out += map.Pixel(x, y) ? 'x' : '.';
    out += '\n';
  }
  return out;
}

TEST(RegionPainting, DiscCoversThePixelsWithinTheRadius) {
  struct TCase {
    TPicturePoint Centre;
    int32_t Radius;
    const char* Rows;
    TRect Changed;
  } cases[] = {
      {{2, 2}, 0, ".....\n.....\n..x..\n.....\n.....\n", {2, 2, 3, 3}},
      {{2, 2}, 1, ".....\n..x..\n.xxx.\n..x..\n.....\n", {1, 1, 4, 4}},
      {{2, 2}, 2, "..x..\n.xxx.\nxxxxx\n.xxx.\n..x..\n", {0, 0, 5, 5}},
      {{0, 0}, 1, "xx...\nx....\n.....\n.....\n.....\n", {0, 0, 2, 2}},  // clipped at the edge
      {{9, 9}, 1, ".....\n.....\n.....\n.....\n.....\n", {}},           // wholly outside
  };
  for (const auto& c : cases) {
    TBitmap32 map(5, 5, 0);
    EXPECT_EQ(PaintDisc(map, c.Centre, c.Radius, 7), c.Changed);
    EXPECT_EQ(Rows(map), c.Rows);
  }
}

TEST(RegionPainting, SegmentLeavesNoGaps) {
  TBitmap32 map(8, 3, 0);
  EXPECT_EQ(PaintSegment(map, {0, 1}, {7, 1}, 0, 1), (TRect{0, 1, 8, 2}));
  EXPECT_EQ(Rows(map), "........\nxxxxxxxx\n........\n");
}

TEST(RegionPainting, PolygonFillsThePixelCentresInside) {
  // Corners at pixel centres; an edge's pixel counts on the top and left sides only, so polygons
  // that share an edge never paint a pixel twice.
  struct TCase {
    std::vector<TPicturePoint> Points;
    const char* Rows;
    TRect Changed;
  } cases[] = {
      {{{0, 0}, {4, 4}, {0, 4}}, "......\nx.....\nxx....\nxxx...\n......\n", {0, 1, 3, 4}},
      {{{1, 1}, {4, 1}, {4, 3}, {1, 3}}, "......\n.xxx..\n.xxx..\n......\n......\n", {1, 1, 4, 3}},
      {{{-3, -3}, {9, -3}, {9, 9}, {-3, 9}}, "xxxxxx\nxxxxxx\nxxxxxx\nxxxxxx\nxxxxxx\n", {0, 0, 6, 5}},
      {{{0, 0}, {5, 4}}, "......\n......\n......\n......\n......\n", {}},
  };
  for (const auto& c : cases) {
    TBitmap32 map(6, 5, 0);
    EXPECT_EQ(FillPolygon(map, c.Points, 3), c.Changed);
    EXPECT_EQ(Rows(map), c.Rows);
  }
}

TEST(RegionPainting, FloodFillFollowsSimilarColoursWithTheTolerance) {
  // A lake of blues left, a wall of grey in the middle column, more blue right of it.
  TBitmap32 photo(5, 3, 0xFF000000);
  for (int32_t y = 0; y < 3; ++y) {
    photo.Pixel(0, y) = 0xFF1020C0;
    photo.Pixel(1, y) = 0xFF1020C8 + uint32_t(y);  // within 8 of the seed
    photo.Pixel(2, y) = 0xFF808080;
    photo.Pixel(3, y) = 0xFF1020C0;
    photo.Pixel(4, y) = 0xFF1020C0;
  }
  photo.Pixel(1, 2) = 0xFF1020D4;  // 20 off
  struct TCase {
    int32_t Tolerance;
    const char* Rows;
  } cases[] = {
      {0, "x....\nx....\nx....\n"},
      {10, "xx...\nxx...\nx....\n"},
      {20, "xx...\nxx...\nxx...\n"},
      {255, "xxxxx\nxxxxx\nxxxxx\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tolerance);
    TBitmap32 map(5, 3, 0);
    FloodFillSimilar(map, photo, {0, 0}, c.Tolerance, 5);
    EXPECT_EQ(Rows(map), c.Rows);
  }
}

}  // namespace
}  // namespace lumi
