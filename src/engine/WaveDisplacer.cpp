#include "engine/WaveDisplacer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/uRain.hpp"

namespace lumi {

namespace {
// CosDeg of every whole degree from -359 to 359, made by CosDeg itself: the sway of every row
// of every frame looks its value up instead of computing a cosine.
double SwayCos(int64_t degrees) {
  static const std::array<double, 719> table = [] {
    std::array<double, 719> t{};
    for (int d = -359; d <= 359; ++d) t[size_t(d + 359)] = CosDeg(double(d));
    return t;
  }();
  return table[size_t(degrees + 359)];
}
}  // namespace

using wave::Clamp64;
using wave::kMaxRippleTable;
using wave::RoundFast;
using wave::TableCos;

void TWaveDisplacer::Bind(const TRegionLayout& layout, const TRippleCache& ripples, const wave::TWaveRecords& waves,
                          const TBitmap32& source) {
  if (source.RowPitch() != layout.Width() || source.Height() != layout.Height())
    throw std::logic_error("the waves read a picture of the layout's size whose rows lie one after another");
  Layout = &layout;
  Ripples = &ripples;
  Waves = waves;
  Source = source.Row(0);
  Width = layout.Width();
  Height = layout.Height();
  Forget();
}

void TWaveDisplacer::Forget() {
  for (int k = 0; k < kWaveCount; ++k) {
    const int32_t rows = Layout && Layout->Top(k) <= Layout->Bottom(k) ? Layout->Bottom(k) - Layout->Top(k) + 1 : 0;
    Written[size_t(k)].assign(size_t(rows), TRowOffsets{});
  }
}

void TWaveDisplacer::BeginFrame(const std::array<int32_t, kWaveCount>& phase) {
  Phase = phase;
  for (int k = 0; k < kWaveCount; ++k) {
    TWaveState& w = State[size_t(k)];
    const TWaveParam& p = *Waves[size_t(k)];
    w.Active = w.Start(p, Layout->Top(k), Layout->Bottom(k), Width);
    // Ripples of types 2..5 offset every pixel by its column and phase; jitter moves rows of
    // types 0 and 1 into the rows above.
    const bool perPixel = p.Ripple && p.WaveType >= 2 && p.WaveType <= 5;
    w.Steady = !perPixel && (p.WaveType >= 2 || Layout->JitterMax(k) == 0);
    w.V = w.S = 0;
    w.RippleCos.clear();
    w.RippleReady = false;
  }
}

void TWaveDisplacer::StepRow(int32_t r) {
  const double h = Height;
  for (int k = 0; k < kWaveCount; ++k) {
    TWaveState& w = State[size_t(k)];
    if (!w.Active || r < Layout->Top(k) || r > Layout->Bottom(k)) continue;
    const TWaveParam& p = *Waves[size_t(k)];
    if (p.Perspective) w.Step();
    const int64_t t = RoundFast(double(Height - r) * w.F * 360 / h + Phase[size_t(k)]);
    w.V = RoundFast(TableCos(t % p.Cycle) * w.A);
    w.S = RoundFast(SwayCos(t % 360) * w.A);
  }
}

void TWaveDisplacer::PrepareRippleTable(int k, TWaveState& w) const {
  // The ripple offset of a pixel depends on t = round(x * F / 2 * (H - r / 2) / H + Phase) only
  // (and on A). t grows steadily with x in every row, so the ends of each row bound it; the
  // rows are walked with the same F steps as the frame takes.
  w.RippleCos.clear();
  const TWaveParam& p = *Waves[size_t(k)];
  const double h = Height;
  const double phase = Phase[size_t(k)];
  wave::TWaveRows fresh;  // the frame's starting values; w itself may be part-way down the rows
  if (!fresh.Start(p, Layout->Top(k), Layout->Bottom(k), Width)) return;
  double f = fresh.F;
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (int32_t r = Layout->Top(k); r <= Layout->Bottom(k); ++r) {
    if (p.Perspective) f = f - 0.8 * fresh.dF;
    const double c = h - r / 2.0;
    const int64_t a = RoundFast(0.0 * f / 2 * c / h + phase);
    const int64_t b = RoundFast(double(Width - 1) * f / 2 * c / h + phase);
    lo = std::min({lo, a, b});
    hi = std::max({hi, a, b});
  }
  if (lo > hi || hi - lo >= kMaxRippleTable) return;
  w.TMin = lo;
  w.RippleCos.resize(size_t(hi - lo + 1));
  for (int64_t t = lo; t <= hi; ++t) w.RippleCos[size_t(t - lo)] = TableCos(t % p.Cycle);
}

void TWaveDisplacer::DisplaceRow(int32_t r, TColor32* const* rows, bool kept, std::vector<TRect>* written) {
  // Per wave: this row is left as it is (1) or written (2); decided at its first run, since every
  // run of the wave in the row has the same offsets.
  std::array<uint8_t, kWaveCount> verdict{};
  for (const TRegionRun& run : Layout->RunsOf(r)) {
    const int k = run.Region;
    TWaveState& w = State[size_t(k)];
    if (!w.Active) continue;
    if (w.Steady) {
      uint8_t& v = verdict[size_t(k)];
      if (v == 0) {
        const TWaveParam& p = *Waves[size_t(k)];
        TRowOffsets& last = Written[size_t(k)][size_t(r - Layout->Top(k))];
        const TRowOffsets now{p.Ripple ? w.V : 0, p.Sway ? w.S : 0, kept};
        v = kept && last.Known && last.V == now.V && last.S == now.S ? 1 : 2;
        last = now;
      }
      if (v == 1) continue;
      if (written) written->push_back(TRect{run.From, r, run.To, r + 1});
    }
    if (DisplaceRippleRunFast(r, run, rows)) continue;
    DisplaceRun(r, run, rows);
  }
}

// The cached ripple of wave types 2..5 over one run of row r; false when the cache cannot serve
// this row in this frame (the positions plus phase change sign in it).
bool TWaveDisplacer::DisplaceRippleRunFast(int32_t r, const TRegionRun& run, TColor32* const* rows) const {
  const int k = run.Region;
  const TRippleCache::TWaveRipple& cache = Ripples->Wave(k);
  if (!cache.Usable) return false;
  const TWaveParam& p = *Waves[size_t(k)];
  const size_t i = size_t(r - Layout->Top(k));
  const int64_t phase = Phase[size_t(k)];
  // The cached pixels have t = n + phase exactly; pixels near a tie are computed in full (a row
  // without cached pixels has an empty range and takes either way).
  const bool positive = cache.NMin[i] > cache.NMax[i] || cache.NMin[i] + phase >= 0;
  if (!positive && cache.NMax[i] + phase > 0) return false;

  int64_t pm = phase % cache.Cycle;
  if (pm < 0) pm += cache.Cycle;
  const bool sway = p.Sway != 0;
  TColor32* const out = rows[size_t(r)];
  if (positive) {
    if (sway) RippleRun<false, true>(r, k, run.From, run.To, int32_t(pm), out);
    else RippleRun<false, false>(r, k, run.From, run.To, int32_t(pm), out);
  } else {
    if (sway) RippleRun<true, true>(r, k, run.From, run.To, int32_t(pm), out);
    else RippleRun<true, false>(r, k, run.From, run.To, int32_t(pm), out);
  }
  return true;
}

template <bool Negative, bool Sway>
void TWaveDisplacer::RippleRun(int32_t r, int k, int32_t from, int32_t to, int32_t phaseResidue, TColor32* out) const {
  const TRippleCache::TWaveRipple& cache = Ripples->Wave(k);
  const TWaveParam& p = *Waves[size_t(k)];
  const TWaveState& w = State[size_t(k)];
  const int32_t cycle = cache.Cycle;
  const int32_t* const sourceRow = cache.SourceRow.data() + size_t(r - Layout->Top(k)) * size_t(cycle);
  const uint16_t* const residue = Ripples->Residue(r);
  const int64_t lastRow = Height - 1, lastCol = Width - 1;
  const size_t width = size_t(Width);
  const bool fromRight = p.WaveType == 2 || p.WaveType == 5;
  const int32_t waveCycle = p.Cycle, lastColumn = Width - 1;
  const double f = w.F, a = w.A, h = Height, c = h - r / 2.0, phase = Phase[size_t(k)];
  const int64_t sideways = w.S;
  const TRegionTest inRegion = Layout->Test(k);
  const TColor32* const source = Source;
  const double* const cosTable = wave::CosTable().data();
  constexpr uint32_t kCheckRegion = TRippleCache::kCheckRegion, kExactPixel = TRippleCache::kExactPixel;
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
                            : cache.Offsets.data() + size_t(r - Layout->Top(k)) * size_t(4 * cycle) +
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
      src = sourceOf(e & ~kCheckRegion);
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

// One run of row r that the cached ripple does not serve.
void TWaveDisplacer::DisplaceRun(int32_t r, const TRegionRun& run, TColor32* const* rows) {
  const int k = run.Region;
  const TWaveParam& p = *Waves[size_t(k)];
  TWaveState& w = State[size_t(k)];
  const int32_t type = p.WaveType;
  // Wave types 2..5 with ripple offset every pixel by its column; the others one offset per row.
  if (!(p.Ripple && type >= 2 && type <= 5)) {
    if (p.Sway) ShiftRun<true>(r, run, rows);
    else ShiftRun<false>(r, run, rows);
    return;
  }
  if (!w.RippleReady) {
    PrepareRippleTable(k, w);
    w.RippleReady = true;
  }
  // Types 2..5 leave the destination row alone and take no jitter.
  const bool fromRight = type == 2 || type == 5;
  const bool sway = p.Sway != 0;
  const int64_t lastRow = Height - 1, lastCol = Width - 1;
  const double f = w.F, a = w.A, h = Height, c = h - r / 2.0, phase = Phase[size_t(k)];
  const int64_t tMin = w.TMin, tCount = int64_t(w.RippleCos.size());
  const double* rippleCos = w.RippleCos.data();
  const int16_t* regions = Layout->Map();
  const size_t width = size_t(Width);
  const TColor32* const source = Source;
  TColor32* const out = rows[size_t(r)];

  for (int32_t x = run.From; x < run.To; ++x) {
    const int32_t column = fromRight ? Width - 1 - x : x;
    const int64_t t = RoundFast(double(column) * f / 2 * c / h + phase);
    const int64_t i = t - tMin;
    const double cv = (i >= 0 && i < tCount) ? rippleCos[i] : TableCos(t % p.Cycle);  // table if built
    const int64_t src = Clamp64(r + RoundFast(cv * a), 0, lastRow);
    const int64_t sx = sway ? Clamp64(int64_t(x) - w.S, 0, lastCol) : x;
    if (regions[size_t(r) * width + size_t(sx)] == k && regions[size_t(src) * width + size_t(sx)] == k)
      out[x] = source[size_t(src) * width + size_t(sx)];
  }
}

// Wave types 0 and 1 and waves without ripple: one offset for the whole row plus the column's
// jitter. The run goes as one block where it can, else by the map's runs (no sway) or the
// columns' stretches (sway), pixel by pixel where the layout keeps no blocks.
template <bool Sway>
void TWaveDisplacer::ShiftRun(int32_t r, const TRegionRun& run, TColor32* const* rows) const {
  const TShift shift = ShiftOf(r, run);
  if (!Sway && run.Up >= 0 && Layout->JitterRunEnd(run.Region)[run.From] >= run.To && ShiftBlock(shift, run, rows))
    return;
  if (!Layout->ShiftBlocks(run.Region))
    ShiftPixels<Sway>(shift, run, rows);
  else if (!Sway)
    ShiftMapRuns(shift, run, rows);
  else
    ShiftColumnStretches(shift, run, rows);
}

TWaveDisplacer::TShift TWaveDisplacer::ShiftOf(int32_t r, const TRegionRun& run) const {
  const int k = run.Region;
  const TWaveParam& p = *Waves[size_t(k)];
  const TWaveState& w = State[size_t(k)];
  TShift s;
  s.Row = r;
  s.JitterRows = p.WaveType < 2;
  s.Base = p.Ripple ? r + w.V : r;  // the jitter comes off below
  // With ripple, types beyond 0 and 1 keep the row's offset and take no jitter (types 2..5
  // reach here only without ripple).
  s.RippleJitterKept = p.Ripple && !s.JitterRows;
  s.Jitter = Layout->Jitter(k).data();
  s.Sideways = w.S;
  return s;
}

// One jitter for the whole run: one block, when both rows lie inside the region in every column.
bool TWaveDisplacer::ShiftBlock(const TShift& s, const TRegionRun& run, TColor32* const* rows) const {
  const int64_t j = s.Jitter[run.From];
  const int64_t src = s.SourceRow(j, Height), dst = s.TargetRow(j, Height);
  if (std::min(src, dst) < int64_t(s.Row) - run.Up || std::max(src, dst) > int64_t(s.Row) + run.Down) return false;
  std::memcpy(rows[dst] + run.From, Source + size_t(src) * size_t(Width) + size_t(run.From),
              size_t(run.To - run.From) * sizeof(TColor32));
  return true;
}

template <bool Sway>
void TWaveDisplacer::ShiftPixels(const TShift& s, const TRegionRun& run, TColor32* const* rows) const {
  const TRegionTest inRegion = Layout->Test(run.Region);
  const int64_t lastCol = Width - 1;
  for (int32_t x = run.From; x < run.To; ++x) {
    const int64_t j = s.Jitter[x];
    const int64_t src = s.SourceRow(j, Height), dst = s.TargetRow(j, Height);
    const int64_t sx = Sway ? Clamp64(int64_t(x) - s.Sideways, 0, lastCol) : x;
    if (inRegion(sx, dst) && inRegion(sx, src)) rows[dst][x] = Source[size_t(src) * size_t(Width) + size_t(sx)];
  }
}

// Without sway a pixel is in the region exactly where the map says so; along a row the map's runs
// bound the blocks that pass or fail alike.
void TWaveDisplacer::ShiftMapRuns(const TShift& s, const TRegionRun& run, TColor32* const* rows) const {
  const int k = run.Region;
  const int16_t* const map = Layout->Map();
  const int32_t* const runEnd = Layout->RowRunEnd();
  const int32_t* const jitterEnd = Layout->JitterRunEnd(k);
  const size_t width = size_t(Width);
  for (int32_t x = run.From; x < run.To;) {
    const int64_t j = s.Jitter[x];
    const int64_t src = s.SourceRow(j, Height), dst = s.TargetRow(j, Height);
    const size_t from = size_t(src) * width + size_t(x), to = size_t(dst) * width + size_t(x);
    if (map[from] != k || map[to] != k) {
      ++x;
      continue;
    }
    const int64_t end =
        std::min({int64_t(run.To), int64_t(jitterEnd[x]), int64_t(runEnd[from]), int64_t(runEnd[to])});
    TColor32* const out = rows[dst] + x;
    if (end - x == 1)
      *out = Source[from];
    else
      std::memcpy(out, Source + from, size_t(end - x) * sizeof(TColor32));
    x = int32_t(end);
  }
}

// With sway: up to the next change of jitter or of the column stretch (both ends bound the source
// columns inside the picture), every pixel passes or fails the same test.
void TWaveDisplacer::ShiftColumnStretches(const TShift& s, const TRegionRun& run, TColor32* const* rows) const {
  const int k = run.Region;
  const TRegionTest inRegion = Layout->Test(k);
  const int32_t* const top = Layout->ColumnTop(k);
  const int32_t* const bottom = Layout->ColumnBottom(k);
  const int32_t* const jitterEnd = Layout->JitterRunEnd(k);
  const int32_t* const columnEnd = Layout->ColumnRunEnd(k);
  const int64_t lastCol = Width - 1;
  const size_t width = size_t(Width);
  for (int32_t x = run.From; x < run.To;) {
    const int64_t j = s.Jitter[x];
    const int64_t src = s.SourceRow(j, Height), dst = s.TargetRow(j, Height);
    const int64_t shifted = int64_t(x) - s.Sideways;
    if (shifted >= 0 && shifted <= lastCol && top[shifted] >= 0) [[likely]] {
      const int64_t end =
          std::min({int64_t(run.To), int64_t(jitterEnd[x]), int64_t(x) + (columnEnd[shifted] - shifted)});
      const int64_t t = top[shifted], b = bottom[shifted];
      if (dst >= t && dst <= b && src >= t && src <= b) {
        TColor32* const out = rows[dst] + x;
        const TColor32* const in = Source + size_t(src) * width + size_t(shifted);
        if (end - x == 1)
          *out = *in;
        else
          std::memcpy(out, in, size_t(end - x) * sizeof(TColor32));
      }
      x = int32_t(end);
      continue;
    }
    const int64_t sx = Clamp64(shifted, 0, lastCol);
    if (inRegion(sx, dst) && inRegion(sx, src)) rows[dst][x] = Source[size_t(src) * width + size_t(sx)];
    ++x;
  }
}

}  // namespace lumi
