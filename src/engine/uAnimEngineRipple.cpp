// The ripple of wave types 2..5: the per-pixel cache and the loops that use it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/WaveMath.hpp"
#include "engine/uAnimEngine.hpp"

namespace lumi {

using wave::Clamp64;
using wave::RoundFast;
using wave::TRegionTest;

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

bool TAnimEngine::RippleCacheCurrent() const {
  if (!RippleCacheValid) return false;
  for (int k = 0; k < kWaveCount; ++k)
    if (!SameWave(*Waves[k], RippleParams[k])) return false;
  return true;
}

void TAnimEngine::BuildRippleCache() {
  RippleCacheValid = true;
  for (int k = 0; k < kWaveCount; ++k) RippleParams[k] = *Waves[k];
  RippleResidue.assign(RegionMap.size(), kExactPixel);
  const double h = Height;
  for (int k = 0; k < kWaveCount; ++k) {
    TRippleCache& cache = Ripples[k];
    cache = TRippleCache{};
    const TWaveParam& p = *Waves[k];
    TWaveState w;
    if (!p.Ripple || p.WaveType < 2 || p.WaveType > 5 || !InitWave(k, w)) continue;
    const int64_t cycle = std::llabs(int64_t(p.Cycle));
    const int32_t top = RegionTop[k], rows = RegionBottom[k] - RegionTop[k] + 1;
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
      if (p.Perspective) {
        w.A = w.A + w.dA;
        w.F = w.F - 0.8 * w.dF;
      }
      rowA[i] = w.A;
      rowF[i] = w.F;
      maxF = std::max(maxF, std::fabs(w.F));
    }
    // Positions stay below this in magnitude once any phase is added; a position whose distance
    // from a rounding tie is within two steps of the doubles there is computed in full.
    const double bound = double(Width) * maxF / 2 + 4294967296.0;
    const double guard = 2 * (std::nextafter(bound, INFINITY) - bound);
    const bool fromRight = p.WaveType == 2 || p.WaveType == 5;
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t r = top + i;
      int32_t* sourceRow = cache.SourceRow.data() + size_t(i) * size_t(cycle);
      int32_t lowest = r, highest = r;
      for (int64_t m = 0; m < cycle; ++m) {
        const int64_t v = RoundFast(CosTable[size_t(m % 360)] * rowA[i]);
        sourceRow[m] = int32_t(Clamp64(r + v, 0, Height - 1));
        lowest = std::min(lowest, sourceRow[m]);
        highest = std::max(highest, sourceRow[m]);
      }
      if (!cache.Offsets.empty()) {
        int32_t* offsets = cache.Offsets.data() + size_t(i) * size_t(4 * cycle);
        for (int64_t u = 0; u < 2 * cycle; ++u) {
          const int64_t m = u % cycle;
          offsets[u] = sourceRow[m] * Width;
          offsets[2 * cycle + u] = sourceRow[m != 0 ? cycle - m : 0] * Width;
        }
      }
      const double f = rowF[i], c = h - r / 2.0;
      const int16_t* regions = RegionRow(r);
      uint16_t* residue = RippleResidue.data() + size_t(r) * size_t(Width);
      for (int32_t x = 0; x < Width; ++x) {
        if (regions[x] != k) continue;
        const int32_t column = fromRight ? Width - 1 - x : x;
        const double g = double(column) * f / 2 * c / h;
        const int64_t n = RoundFast(g);
        if (0.5 - std::fabs(g - double(n)) <= guard) continue;  // near a tie: left exact
        cache.NMin[i] = std::min(cache.NMin[i], n);
        cache.NMax[i] = std::max(cache.NMax[i], n);
        // Every source row this pixel can reach lies in the column's one stretch of the region:
        // no test needed.
        const bool safe = ColumnTop[k][size_t(x)] >= 0 && ColumnTop[k][size_t(x)] <= lowest &&
                          highest <= ColumnBottom[k][size_t(x)];
        residue[x] = uint16_t(((n % cycle) + cycle) % cycle) | (safe ? 0 : kCheckRegion);
      }
    }
  }
  FindRewrittenRuns();
}

void TAnimEngine::DisplaceRow(int32_t r) {
  for (uint32_t i = RowFirstRun[r], end = RowFirstRun[size_t(r) + 1]; i < end; ++i) {
    const TRun& run = Runs[i];
    if (!State[run.Region].Active) continue;
    if (DisplaceRippleRunFast(r, run.Region, run.From, run.To)) continue;
    ShiftingRun = &run;
    DisplaceRun(r, run.Region, run.From, run.To);
    ShiftingRun = nullptr;
  }
}

// The cached ripple of wave types 2..5 over columns from..to-1 of row r, region k; false when
// the cache cannot serve this row in this frame (the positions plus phase change sign in it).
bool TAnimEngine::DisplaceRippleRunFast(int32_t r, int k, int32_t from, int32_t to) {
  const TRippleCache& cache = Ripples[k];
  if (!cache.Usable) return false;
  const TWaveParam& p = *Waves[k];
  const int32_t i = r - RegionTop[k];
  const int64_t phase = Phase[k];
  // The cached pixels have t = n + phase exactly; pixels near a tie are computed in full (a row
  // without cached pixels has an empty range and takes either way).
  const bool positive = cache.NMin[i] > cache.NMax[i] || cache.NMin[i] + phase >= 0;
  if (!positive && cache.NMax[i] + phase > 0) return false;

  int64_t pm = phase % cache.Cycle;
  if (pm < 0) pm += cache.Cycle;
  const bool sway = p.Sway != 0;
  if (positive) {
    if (sway) RippleRun<false, true>(r, k, from, to, int32_t(pm));
    else RippleRun<false, false>(r, k, from, to, int32_t(pm));
  } else {
    if (sway) RippleRun<true, true>(r, k, from, to, int32_t(pm));
    else RippleRun<true, false>(r, k, from, to, int32_t(pm));
  }
  return true;
}

template <bool Negative, bool Sway>
void TAnimEngine::RippleRun(int32_t r, int k, int32_t from, int32_t to, int32_t phaseResidue) {
  const TRippleCache& cache = Ripples[k];
  const TWaveParam& p = *Waves[k];
  const TWaveState& w = State[k];
  const int32_t cycle = cache.Cycle;
  const int32_t* const sourceRow = cache.SourceRow.data() + size_t(r - RegionTop[k]) * size_t(cycle);
  const uint16_t* const residue = RippleResidue.data() + size_t(r) * size_t(Width);
  const int64_t lastRow = Height - 1, lastCol = Width - 1;
  const size_t width = size_t(Width);
  const bool fromRight = p.WaveType == 2 || p.WaveType == 5;
  const int32_t waveCycle = p.Cycle, lastColumn = Width - 1;
  const double f = w.F, a = w.A, h = Height, c = h - r / 2.0, phase = Phase[k];
  const int64_t sideways = w.S;
  const TRegionTest inRegion{ColumnTop[k].data(), ColumnBottom[k].data(), RegionMap.data(), width, int16_t(k)};
  const TColor32* const source = SourceBits;
  TColor32* const out = WaveRows[size_t(r)];
  const double* const cosTable = CosTable.data();
  // |t| mod cycle from a cached residue: t = n + phase has one sign throughout the row.
  auto sourceOf = [&](uint32_t s) {
    int32_t u = int32_t(s) + phaseResidue;
    if (u >= cycle) u -= cycle;
    if (Negative) u = u != 0 ? cycle - u : 0;
    return int64_t(sourceRow[u]);
  };

  // Offsets of the source rows by the residue of the pixel, phase included.
  const int32_t* const offsets =
      cache.Offsets.empty() ? nullptr
                            : cache.Offsets.data() + size_t(r - RegionTop[k]) * size_t(4 * cycle) +
                                  (Negative ? size_t(2 * cycle) : 0) + size_t(phaseResidue);
  for (int32_t x = from; x < to; ++x) {
    if (!Sway && offsets) {
      // Eight pixels at a time for as long as none of them needs more than its source row.
      for (; x + 8 <= to; x += 8) {
        uint64_t first, second;
        std::memcpy(&first, residue + x, sizeof first);
        std::memcpy(&second, residue + x + 4, sizeof second);
        if ((first | second) & 0x8000800080008000u) break;
        // The residues come out of the two words already read: one load less per pixel.
        const TColor32* const from8 = source + x;
        TColor32* const to8 = out + x;
        to8[0] = from8[size_t(offsets[first & 0xFFFF]) + 0];
        to8[1] = from8[size_t(offsets[(first >> 16) & 0xFFFF]) + 1];
        to8[2] = from8[size_t(offsets[(first >> 32) & 0xFFFF]) + 2];
        to8[3] = from8[size_t(offsets[first >> 48]) + 3];
        to8[4] = from8[size_t(offsets[second & 0xFFFF]) + 4];
        to8[5] = from8[size_t(offsets[(second >> 16) & 0xFFFF]) + 5];
        to8[6] = from8[size_t(offsets[(second >> 32) & 0xFFFF]) + 6];
        to8[7] = from8[size_t(offsets[second >> 48]) + 7];
      }
      if (x >= to) break;
    }
    const uint32_t e = residue[x];
    int64_t src;
    if (e < kCheckRegion && !Sway) [[likely]] {
      out[x] = offsets ? source[size_t(offsets[e]) + size_t(x)] : source[size_t(sourceOf(e)) * width + size_t(x)];
      continue;
    }
    if (e != kExactPixel) [[likely]] {
      src = sourceOf(e & ~uint32_t(kCheckRegion));
    } else {
      const int32_t column = fromRight ? lastColumn - x : x;
      const int64_t t = RoundFast(double(column) * f / 2 * c / h + phase);
      const int64_t v = RoundFast(cosTable[size_t(std::llabs((t % waveCycle) % 360))] * a);
      src = Clamp64(r + v, 0, lastRow);
    }
    if (Sway) {
      const int64_t sx = Clamp64(int64_t(x) - sideways, 0, lastCol);
      if (inRegion(sx, r) && inRegion(sx, src)) out[x] = source[size_t(src) * width + size_t(sx)];
    } else if (inRegion(x, src)) {
      out[x] = source[size_t(src) * width + size_t(x)];
    }
  }
}

// Wave types 0 and 1 and waves without ripple: one offset for the whole row plus the column's
// jitter.

}  // namespace lumi
