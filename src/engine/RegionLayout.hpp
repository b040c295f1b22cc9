#pragma once
// Where the water lies: the region of every pixel, the runs of one region along each row, the
// rows and columns each region spans, and every wave's per-column jitter, with the tables that
// let the row loops move whole blocks of a row at once. Built when the engine starts; every frame
// reads it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/WaveMath.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

class TRandom;

// Region membership answered from one region's column tables, with the map for columns where
// the region has several stretches. Kept in locals so that the pixel stores in the loops (which
// may alias 32-bit integers) do not force the tables to be reloaded.
struct TRegionTest {
  const int32_t* Top;
  const int32_t* Bottom;
  const int16_t* Map;
  size_t Width;
  int16_t Region;
  bool operator()(int64_t x, int64_t y) const {
    const int32_t top = Top[x];
    if (top >= 0) [[likely]]
      return y >= top && y <= Bottom[x];
    return Map[size_t(y) * Width + size_t(x)] == Region;
  }
};

// Columns From..To-1 of one row, all of one region.
struct TRegionRun {
  int32_t From, To;
  int16_t Region;
  // Rows above and below this one that lie in the region in every column of the run (each
  // column one stretch); -1 when some column has several.
  int32_t Up = -1, Down = -1;
};

class TRegionLayout {
 public:
  static constexpr int kWaveCount = wave::kWaveCount;
  // The first row of a region without pixels.
  static constexpr int32_t kNoRegionTop = 50000;

  TRegionLayout() { RegionTop.fill(kNoRegionTop); }

  // The regions of a picture of width x height from the colours of `map`; pixels beyond the map
  // (a map smaller than the picture) lie in none.
  void Build(const TBitmap32& map, int32_t width, int32_t height);
  // Every wave's jitter, from the random generator: per column a row offset from 0 up to but
  // excluding the record's Jitter. After Build.
  void DrawJitter(const wave::TWaveRecords& waves, TRandom& random);

  int32_t Width() const { return LayoutWidth; }
  int32_t Height() const { return LayoutHeight; }
  // Region 0..5 of every pixel, -1 outside every region; Height rows of Width entries.
  const int16_t* Map() const { return RegionMap.data(); }
  const int16_t* Row(int32_t r) const { return RegionMap.data() + size_t(r) * size_t(LayoutWidth); }

  // First and last row, first and last column of region k; kNoRegionTop and 0 (columns Width
  // and -1) while it has no pixels.
  int32_t Top(int k) const { return RegionTop[size_t(k)]; }
  int32_t Bottom(int k) const { return RegionBottom[size_t(k)]; }
  int32_t Left(int k) const { return RegionLeft[size_t(k)]; }
  int32_t Right(int k) const { return RegionRight[size_t(k)]; }

  // The runs of row r, from the left.
  std::span<const TRegionRun> RunsOf(int32_t r) const {
    return {Runs.data() + RowFirstRun[size_t(r)], Runs.data() + RowFirstRun[size_t(r) + 1]};
  }
  bool HasRuns(int32_t r) const { return RowFirstRun[size_t(r)] < RowFirstRun[size_t(r) + 1]; }
  // Every run, row after row; a run's index in it is its place here.
  std::span<const TRegionRun> AllRuns() const { return Runs; }
  // Per pixel: the end of its run of one region along its row.
  const int32_t* RowRunEnd() const { return RunEnds.data(); }

  // Per column: the rows of region k's one vertical stretch there (an empty range where it has
  // none), or a top of -1 where it has several and the map itself is asked.
  const int32_t* ColumnTop(int k) const { return ColumnTops[size_t(k)].data(); }
  const int32_t* ColumnBottom(int k) const { return ColumnBottoms[size_t(k)].data(); }
  // Per column: the first column after it whose stretch of region k differs (the next column
  // where it has several). Between them every column meets the same region test.
  const int32_t* ColumnRunEnd(int k) const { return ColumnRunEnds[size_t(k)].data(); }
  TRegionTest Test(int k) const {
    return {ColumnTop(k), ColumnBottom(k), RegionMap.data(), size_t(LayoutWidth), int16_t(k)};
  }

  // The row offset of every column for wave k.
  const std::vector<int32_t>& Jitter(int k) const { return JitterTable[size_t(k)]; }
  int32_t JitterMax(int k) const { return JitterHigh[size_t(k)]; }
  // Per column: the first column after it whose jitter for wave k differs.
  const int32_t* JitterRunEnd(int k) const { return JitterRunEnds[size_t(k)].data(); }
  // False where wave k's jitter changes every few columns: blocks would be too short to pay.
  bool ShiftBlocks(int k) const { return Blocks[size_t(k)]; }

  // The rows and columns that the rows of region k can write: its own, and with `jitterRows`
  // (wave types 0 and 1 move the destination row) its jitter above them. Region k has pixels.
  TRect Reach(int k, bool jitterRows) const;

 private:
  void BuildRuns();

  int32_t LayoutWidth = 0, LayoutHeight = 0;
  std::vector<int16_t> RegionMap;
  std::array<int32_t, kWaveCount> RegionTop{}, RegionBottom{}, RegionLeft{}, RegionRight{};
  std::vector<TRegionRun> Runs;
  std::vector<uint32_t> RowFirstRun;  // Height + 1 entries: row r has Runs[RowFirstRun[r] .. RowFirstRun[r + 1])
  std::vector<int32_t> RunEnds;
  std::array<std::vector<int32_t>, kWaveCount> ColumnTops, ColumnBottoms, ColumnRunEnds;
  std::array<std::vector<int32_t>, kWaveCount> JitterTable, JitterRunEnds;
  std::array<int32_t, kWaveCount> JitterLow{}, JitterHigh{};
  std::array<bool, kWaveCount> Blocks{};
};

}  // namespace lumi
