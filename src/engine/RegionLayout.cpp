/*
 * Turns the coloured region map into lookup tables for the water: a region number per pixel, the
 * bounds of each region, its vertical stretch in each column, and the horizontal runs of each row.
 * Build fills these and ends with BuildRuns, which reads the finished column tables. DrawJitter
 * then draws random row offsets for the width Build stored, so it must follow Build. Reach
 * combines the bounds with the jitter extremes.
 */
#include "engine/RegionLayout.hpp"

#include <algorithm>
#include <climits>

#include "platform/Random.hpp"
#include "scene/uFileIO.hpp"

namespace lumi {

using wave::Clamp64;

namespace {
// Region number 0..5 of a WaveMap pixel, -1 outside every region. Pixels beyond the map (a map
// smaller than the background) are outside too.
inline int16_t RegionOf(const TBitmap32& map, int32_t x, int32_t r) {
  if (x >= map.Width() || r >= map.Height()) return -1;
  return int16_t(RegionIndexOfColour(map.Pixel(x, r)) - 1);
}
}  // namespace

void TRegionLayout::Build(const TBitmap32& map, int32_t width, int32_t height) {
  LayoutWidth = width;
  LayoutHeight = height;
  // Inverted starting bounds let the first pixel set them through min and max; a region without
  // pixels keeps Left = width and Right = -1.
  RegionTop.fill(kNoRegionTop);
  RegionBottom.fill(0);
  RegionLeft.fill(width);
  RegionRight.fill(-1);
  RegionMap.assign(size_t(width) * size_t(height), int16_t(-1));
  constexpr int32_t kUnseen = -2;
  for (int k = 0; k < kWaveCount; ++k) {
    ColumnTops[k].assign(size_t(width), kUnseen);
    ColumnBottoms[k].assign(size_t(width), 0);
  }
  for (int32_t r = 0; r < height; ++r) {
    int16_t* row = RegionMap.data() + size_t(r) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      const int16_t k = RegionOf(map, x, r);
      row[x] = k;
      if (k >= 0) {
        RegionTop[k] = std::min(RegionTop[k], r);
        RegionBottom[k] = std::max(RegionBottom[k], r);
        RegionLeft[k] = std::min(RegionLeft[k], x);
        RegionRight[k] = std::max(RegionRight[k], x);
        int32_t& top = ColumnTops[k][size_t(x)];
        int32_t& bottom = ColumnBottoms[k][size_t(x)];
        // Rows come in ascending order, so a stretch grows only by the next row. Rows 3, 4, 5 give
        // top 3 and bottom 5; a later row 9 sets top to -1, which then stays.
        if (top == kUnseen) {
          top = bottom = r;
        } else if (top >= 0) {
          if (bottom == r - 1)
            bottom = r;
          else
            top = -1;  // a second stretch in this column
        }
      }
    }
  }
  for (int k = 0; k < kWaveCount; ++k) {
    std::vector<int32_t>& top = ColumnTops[k];
    std::vector<int32_t>& bottom = ColumnBottoms[k];
    for (size_t x = 0; x < size_t(width); ++x)
      if (top[x] == kUnseen) {
        // A column without the region gets the empty stretch 1..0, so top >= 0 holds and
        // neighbouring empty columns join into one run.
        top[x] = 1;
        bottom[x] = 0;
      }
    ColumnRunEnds[k].assign(size_t(width), width);
    // Right to left, each column inherits its neighbour's exclusive run end when both have the
    // same stretch. A split column (top -1) always ends its run at x + 1.
    for (int32_t x = width - 2; x >= 0; --x) {
      const size_t i = size_t(x);
      const bool same = top[i] >= 0 && top[i] == top[i + 1] && bottom[i] == bottom[i + 1];
      ColumnRunEnds[k][i] = same ? ColumnRunEnds[k][i + 1] : x + 1;
    }
  }
  BuildRuns();
}

void TRegionLayout::BuildRuns() {
  const int32_t width = LayoutWidth, height = LayoutHeight;
  Runs.clear();
  RunEnds.assign(RegionMap.size(), 0);
  RowFirstRun.assign(size_t(height) + 1, 0);
  for (int32_t r = 0; r < height; ++r) {
    RowFirstRun[size_t(r)] = uint32_t(Runs.size());
    const int16_t* row = Row(r);
    for (int32_t x = 0; x < width;) {
      const int16_t k = row[x];
      int32_t end = x + 1;
      while (end < width && row[end] == k) ++end;
      // Land gets its run ends too, though only water is added to Runs.
      std::fill(RunEnds.begin() + ptrdiff_t(size_t(r) * size_t(width) + size_t(x)),
                RunEnds.begin() + ptrdiff_t(size_t(r) * size_t(width) + size_t(end)), end);
      if (k >= 0) {
        TRegionRun run{x, end, k};
        // Up and Down are how many rows the whole run can shift and stay in its region, the
        // tightest column deciding. At row 10, tops 4 and 7 with bottoms 12 and 15 give Up 3 and
        // Down 2. One split column makes both -1 and ends the loop.
        int32_t up = INT32_MAX, down = INT32_MAX;
        for (int32_t c = x; c < end && up >= 0; ++c) {
          const int32_t top = ColumnTops[k][size_t(c)];
          if (top < 0) {
            up = down = -1;
          } else {
            up = std::min(up, r - top);
            down = std::min(down, ColumnBottoms[k][size_t(c)] - r);
          }
        }
        run.Up = up;
        run.Down = down;
        Runs.push_back(run);
      }
      x = end;
    }
  }
  // The extra last entry closes the final row, so a row's runs lie between its entry and the next.
  RowFirstRun[size_t(height)] = uint32_t(Runs.size());
}

void TRegionLayout::DrawJitter(const wave::TWaveRecords& waves, TRandom& random) {
  const int32_t width = LayoutWidth;
  for (int k = 0; k < kWaveCount; ++k) {
    std::vector<int32_t>& jitter = JitterTable[k];
    jitter.assign(size_t(width), 0);
    // One draw per column, region by region: changing this order changes which column gets which
    // value.
    for (int32_t& j : jitter) j = random.Int(waves[size_t(k)]->Jitter);
    JitterLow[k] = JitterHigh[k] = 0;
    if (width > 0) {
      const auto [lo, hi] = std::minmax_element(jitter.begin(), jitter.end());
      JitterLow[k] = *lo;
      JitterHigh[k] = *hi;
    }
    JitterRunEnds[k].assign(size_t(width), width);
    int64_t jitterRuns = 1;
    for (int32_t x = width - 2; x >= 0; --x) {
      const size_t i = size_t(x);
      jitterRuns += jitter[i] != jitter[i + 1];
      JitterRunEnds[k][i] = jitter[i] == jitter[i + 1] ? JitterRunEnds[k][i + 1] : x + 1;
    }
    // True when runs of equal jitter average at least 8 columns: a width of 800 allows up to 100
    // runs.
    Blocks[k] = int64_t(width) >= 8 * jitterRuns;
  }
}

// Jitter moves rows upwards, so the highest value lowers the top and the lowest one the bottom.
// Rows 50 to 80 with jitter 0 to 7 give Top 43 and Bottom 81, the end being exclusive.
TRect TRegionLayout::Reach(int k, bool jitterRows) const {
  const int64_t lastRow = LayoutHeight - 1;
  const int64_t top = Clamp64(jitterRows ? int64_t(RegionTop[k]) - JitterHigh[k] : RegionTop[k], 0, lastRow);
  const int64_t bottom = Clamp64(jitterRows ? int64_t(RegionBottom[k]) - JitterLow[k] : RegionBottom[k], 0, lastRow);
  return TRect{RegionLeft[k], int32_t(std::min(top, bottom)), RegionRight[k] + 1, int32_t(std::max(top, bottom)) + 1};
}

}  // namespace lumi
