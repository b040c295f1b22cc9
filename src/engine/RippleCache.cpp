#include "engine/RippleCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumi {

using wave::Clamp64;
using wave::RoundFast;
using wave::TWaveRows;

namespace {
bool SameWave(const TWaveParam& a, const TWaveParam& b) {
  return a.Amplitude == b.Amplitude && a.Frequency == b.Frequency && a.WaveSpeed == b.WaveSpeed &&
         a.WaveType == b.WaveType && a.Sway == b.Sway && a.Ripple == b.Ripple && a.Perspective == b.Perspective &&
         a.Cycle == b.Cycle && a.Jitter == b.Jitter && a.Reflection == b.Reflection;
}

// Offset tables larger than this are not kept; such waves are computed per pixel.
constexpr int64_t kMaxRippleOffsets = int64_t(1) << 22;
// Source offset tables (four entries per row and residue) are kept up to this many entries.
constexpr int64_t kMaxRippleSourceOffsets = int64_t(1) << 22;
}  // namespace

bool TRippleCache::Current(const wave::TWaveRecords& waves) const {
  if (!Valid) return false;
  for (int k = 0; k < kWaveCount; ++k)
    if (!SameWave(*waves[size_t(k)], BuiltFor[size_t(k)])) return false;
  return true;
}

void TRippleCache::Build(const TRegionLayout& layout, const wave::TWaveRecords& waves) {
  Valid = true;
  for (int k = 0; k < kWaveCount; ++k) BuiltFor[size_t(k)] = *waves[size_t(k)];
  const int32_t width = layout.Width(), height = layout.Height();
  Width = width;
  Residues.assign(size_t(width) * size_t(height), kExactPixel);
  const std::array<double, 361>& cosTable = wave::CosTable();
  const double h = height;
  for (int k = 0; k < kWaveCount; ++k) {
    TWaveRipple& cache = Ripples[size_t(k)];
    cache = TWaveRipple{};
    const TWaveParam& p = *waves[size_t(k)];
    TWaveRows w;
    if (!p.Ripple || p.WaveType < 2 || p.WaveType > 5 || !w.Start(p, layout.Top(k), layout.Bottom(k), width)) continue;
    const int64_t cycle = std::llabs(int64_t(p.Cycle));
    const int32_t top = layout.Top(k), rows = layout.Bottom(k) - layout.Top(k) + 1;
    if (cycle > INT16_MAX || int64_t(rows) * cycle > kMaxRippleOffsets) continue;
    cache.Usable = true;
    cache.Cycle = int32_t(cycle);
    cache.SourceRow.resize(size_t(rows) * size_t(cycle));
    cache.NMin.assign(size_t(rows), INT64_MAX);
    cache.NMax.assign(size_t(rows), INT64_MIN);
    if (int64_t(rows) * cycle * 4 <= kMaxRippleSourceOffsets) cache.Offsets.resize(size_t(rows) * size_t(4 * cycle));
    // The rows' A and F exactly as a frame steps them.
    std::vector<double> rowA(static_cast<size_t>(rows)), rowF(static_cast<size_t>(rows));
    double maxF = 0;
    for (int32_t i = 0; i < rows; ++i) {
      if (p.Perspective) w.Step();
      rowA[size_t(i)] = w.A;
      rowF[size_t(i)] = w.F;
      maxF = std::max(maxF, std::fabs(w.F));
    }
    // Positions stay below this in magnitude once any phase is added; a position whose distance
    // from a rounding tie is within two steps of the doubles there is computed in full.
    const double bound = double(width) * maxF / 2 + 4294967296.0;
    const double guard = 2 * (std::nextafter(bound, INFINITY) - bound);
    const bool fromRight = p.WaveType == 2 || p.WaveType == 5;
    const int32_t* const columnTop = layout.ColumnTop(k);
    const int32_t* const columnBottom = layout.ColumnBottom(k);
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t r = top + i;
      int32_t* sourceRow = cache.SourceRow.data() + size_t(i) * size_t(cycle);
      int32_t lowest = r, highest = r;
      for (int64_t m = 0; m < cycle; ++m) {
        const int64_t v = RoundFast(cosTable[size_t(m % 360)] * rowA[size_t(i)]);
        sourceRow[m] = int32_t(Clamp64(r + v, 0, height - 1));
        lowest = std::min(lowest, sourceRow[m]);
        highest = std::max(highest, sourceRow[m]);
      }
      if (!cache.Offsets.empty()) {
        int32_t* offsets = cache.Offsets.data() + size_t(i) * size_t(4 * cycle);
        for (int64_t u = 0; u < 2 * cycle; ++u) {
          const int64_t m = u % cycle;
          offsets[u] = sourceRow[m] * width;
          offsets[2 * cycle + u] = sourceRow[m != 0 ? cycle - m : 0] * width;
        }
      }
      const double f = rowF[size_t(i)], c = h - r / 2.0;
      const int16_t* regions = layout.Row(r);
      uint16_t* residue = Residues.data() + size_t(r) * size_t(width);
      for (int32_t x = 0; x < width; ++x) {
        if (regions[x] != k) continue;
        const int32_t column = fromRight ? width - 1 - x : x;
        const double g = double(column) * f / 2 * c / h;
        const int64_t n = RoundFast(g);
        if (0.5 - std::fabs(g - double(n)) <= guard) continue;  // near a tie: left exact
        cache.NMin[size_t(i)] = std::min(cache.NMin[size_t(i)], n);
        cache.NMax[size_t(i)] = std::max(cache.NMax[size_t(i)], n);
        // Every source row this pixel can reach lies in the column's one stretch of the region:
        // no test needed.
        const bool safe = columnTop[x] >= 0 && columnTop[x] <= lowest && highest <= columnBottom[x];
        residue[x] = uint16_t(((n % cycle) + cycle) % cycle) | (safe ? 0 : kCheckRegion);
      }
    }
  }
  FindRewrittenRows(layout, waves);
}

void TRippleCache::FindRewrittenRows(const TRegionLayout& layout, const wave::TWaveRecords& waves) {
  const int32_t width = layout.Width(), height = layout.Height();
  const std::span<const TRegionRun> runs = layout.AllRuns();
  std::vector<uint8_t> rewritten(runs.size(), 0);
  for (int k = 0; k < kWaveCount; ++k) {
    const TWaveParam& p = *waves[size_t(k)];
    TWaveRows w;
    if (p.Sway || !w.Start(p, layout.Top(k), layout.Bottom(k), width)) continue;
    const bool cached = Ripples[size_t(k)].Usable;
    const bool perPixel = p.Ripple && p.WaveType >= 2 && p.WaveType <= 5;
    const bool jitterRows = p.WaveType < 2;
    // Rows that move write into rows above: no row with a run of such a region is written whole,
    // and the other rows get nothing from it (its writes land on its own pixels, or with sway
    // beside them, in rows that have some). Otherwise types 0 and 1 shift each row onto itself.
    if (jitterRows && layout.JitterMax(k) > 0) continue;
    const std::vector<int32_t>& jitter = layout.Jitter(k);
    for (int32_t r = layout.Top(k); r <= layout.Bottom(k); ++r) {
      if (p.Perspective) w.A = w.A + w.dA;  // the row's A, as a frame steps it
      // The ripple row offset of types 0 and 1 stays within this many rows.
      const double reach = p.Ripple && jitterRows ? std::ceil(std::fabs(w.A)) : 0;
      const uint16_t* residue = Residue(r);
      for (const TRegionRun& run : layout.RunsOf(r)) {
        if (run.Region != k) continue;
        bool whole;
        if (cached) {
          // Every pixel's source rows inside the region: written by the cached loop or in full.
          whole = true;
          for (int32_t x = run.From; whole && x < run.To; ++x) whole = residue[x] < kCheckRegion;
        } else if (perPixel) {
          whole = false;
        } else {
          // Shifted rows: a pixel is written when its source pixel lies in the region, at the
          // row's offset (within `reach` of the row) for types 0 and 1, at its column's jitter
          // above for the others.
          whole = true;
          for (int32_t x = run.From; whole && x < run.To; ++x) {
            const int64_t j = jitterRows ? 0 : jitter[size_t(x)];
            const int64_t lo = Clamp64(r - j - int64_t(reach), 0, height - 1);
            const int64_t hi = Clamp64(r - j + int64_t(reach), 0, height - 1);
            for (int64_t row = lo; whole && row <= hi; ++row) whole = layout.Row(int32_t(row))[x] == k;
          }
        }
        rewritten[size_t(&run - runs.data())] = whole;
      }
    }
  }
  // A row goes whole when every run in it does (a wave standing still rewrites nothing).
  RowsRewritten.assign(size_t(height), 0);
  for (int32_t r = 0; r < height; ++r) {
    bool whole = true;
    for (const TRegionRun& run : layout.RunsOf(r)) whole = whole && rewritten[size_t(&run - runs.data())];
    RowsRewritten[size_t(r)] = whole;
  }
}

}  // namespace lumi
