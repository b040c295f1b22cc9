#include "engine/uAnimEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/WaveMath.hpp"
#include "platform/Clock.hpp"
#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

using wave::Clamp64;
using wave::kMaxPhaseSpan;
using wave::kMaxRippleTable;
using wave::RoundFast;
using wave::TRegionTest;


TAnimEngine::TAnimEngine() : Clock(std::make_unique<TClock>()) {
  for (int k = 0; k <= 360; ++k) CosTable[size_t(k)] = std::cos(k * M_PI / 180.0);
  RegionTop.fill(kNoRegionTop);  // no region until Start has read a map
}

TAnimEngine::~TAnimEngine() = default;

void TAnimEngine::SetProject(TProject* project) {
  Project = project;
  if (!project) return;
  Background = &project->Background;
  WaveMap = &project->WaveMap;
  for (int k = 0; k < kWaveCount; ++k) Waves[k] = &project->GetWaveParam(k);
  Speed = project->Speed;
  Objects = &project->Objects;
}

bool TAnimEngine::HasOverlay() const { return WeatherOn || (Objects && !Objects->Items.empty()) || ShowClock; }

TBitmap32& TAnimEngine::OutputBitmap() { return HasOverlay() ? Composite : WaveLayer; }

void TAnimEngine::Start() {
  if (!Project) return;
  LastTick = lumi::GetTickCount();
  Width = Background->Width;
  Height = Background->Height;
  WaveLayer.SetSize(Width, Height);
  Changed.assign(1, TRect{0, 0, Width, Height});

  Clock->Color = 0xFFFFFF;
  Clock->Alpha = 180;
  if (ShowClock) {
    const int32_t side = Round(Width / 8.0);
    Clock->SetSize(side, side);
  }
  // Sized whatever the layers are, so that switching the weather on later never meets a
  // picture of the wrong size.
  Composite.SetSize(Width, Height);

  Randomize();
  Phase.fill(0);

  ReflectionPresent = false;
  for (int k = 0; k < kWaveCount; ++k) ReflectionPresent = ReflectionPresent || Waves[k]->Reflection != 0;
  if (ReflectionPresent) {
    ReflectionPicture.Assign(*Background);
  } else {
    ReflectionPicture.SetSize(0, 0);
  }

  SourceRows.assign(size_t(Height), nullptr);
  WaveRows.assign(size_t(Height), nullptr);
  for (int32_t r = 0; r < Height; ++r) {
    SourceRows[r] = Background->Row(r);
    WaveRows[r] = WaveLayer.Row(r);
  }
  SourceBits = Background->Bits.data();
  if (ReflectionPresent) BuildReflection();
  BuildRegionMap();
  BuildRuns();
  BuildJitterTables();
  BuildRippleCache();

  if (Objects) {
    for (auto& obj : Objects->Items) {
      obj->FrameRect = TRect{0, 0, Width, Height};
      obj->SceneWidth = Project->DesignWidth;
      obj->SceneHeight = Project->DesignHeight;
      obj->StartAnimation();
    }
  }
  SetWeather(WeatherOn);
  CompositeCurrent = false;
  RenderFrame();
  CopyRect(WaveLayer, 0, 0, *Background, 0, 0, Width, Height);
  CompositeCurrent = false;
  ChangedAll = true;
  Changed.assign(1, TRect{0, 0, Width, Height});
}

namespace {
// Region number 0..5 of a WaveMap pixel, -1 outside every region. Pixels beyond the map (a map
// smaller than the background) are outside too.
inline int16_t RegionOf(const TBitmap32& map, int32_t x, int32_t r) {
  if (x >= map.Width || r >= map.Height) return -1;
  return int16_t(RegionIndexOfColour(map.Pixel(x, r)) - 1);
}
}  // namespace

void TAnimEngine::BuildReflection() {
  std::array<int32_t, kWaveCount> firstRow;
  firstRow.fill(-1);
  for (int32_t r = 0; r < Height; ++r) {
    TColor32* out = ReflectionPicture.Row(r);
    for (int32_t x = 0; x < Width; ++x) {
      const int16_t k = RegionOf(*WaveMap, x, r);
      if (k < 0 || !Waves[k]->Reflection) continue;
      if (firstRow[k] < 0) firstRow[k] = r;
      const int32_t s = 2 * firstRow[k] - r - 1;
      if (s >= 0) out[x] = Background->Pixel(x, s);
    }
  }
  for (int32_t r = 0; r < Height; ++r) SourceRows[r] = ReflectionPicture.Row(r);
  SourceBits = ReflectionPicture.Bits.data();
}

void TAnimEngine::BuildRegionMap() {
  RegionTop.fill(kNoRegionTop);
  RegionBottom.fill(0);
  RegionLeft.fill(Width);
  RegionRight.fill(-1);
  RegionMap.assign(size_t(Width) * size_t(Height), int16_t(-1));
  constexpr int32_t kUnseen = -2;
  for (int k = 0; k < kWaveCount; ++k) {
    ColumnTop[k].assign(size_t(Width), kUnseen);
    ColumnBottom[k].assign(size_t(Width), 0);
  }
  for (int32_t r = 0; r < Height; ++r) {
    int16_t* row = RegionMap.data() + size_t(r) * size_t(Width);
    for (int32_t x = 0; x < Width; ++x) {
      const int16_t k = RegionOf(*WaveMap, x, r);
      row[x] = k;
      if (k >= 0) {
        RegionTop[k] = std::min(RegionTop[k], r);
        RegionBottom[k] = std::max(RegionBottom[k], r);
        RegionLeft[k] = std::min(RegionLeft[k], x);
        RegionRight[k] = std::max(RegionRight[k], x);
        int32_t& top = ColumnTop[k][size_t(x)];
        int32_t& bottom = ColumnBottom[k][size_t(x)];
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
  for (int k = 0; k < kWaveCount; ++k)
    for (size_t x = 0; x < size_t(Width); ++x)
      if (ColumnTop[k][x] == kUnseen) {
        ColumnTop[k][x] = 1;
        ColumnBottom[k][x] = 0;
      }
}

void TAnimEngine::BuildRuns() {
  Runs.clear();
  RowRunEnd.assign(RegionMap.size(), 0);
  RowFirstRun.assign(size_t(Height) + 1, 0);
  for (int32_t r = 0; r < Height; ++r) {
    RowFirstRun[r] = uint32_t(Runs.size());
    const int16_t* row = RegionRow(r);
    for (int32_t x = 0; x < Width;) {
      const int16_t k = row[x];
      int32_t end = x + 1;
      while (end < Width && row[end] == k) ++end;
      std::fill(RowRunEnd.begin() + ptrdiff_t(size_t(r) * size_t(Width) + size_t(x)),
                RowRunEnd.begin() + ptrdiff_t(size_t(r) * size_t(Width) + size_t(end)), end);
      if (k >= 0) {
        TRun run{x, end, k};
        int32_t up = INT32_MAX, down = INT32_MAX;
        for (int32_t c = x; c < end && up >= 0; ++c) {
          const int32_t top = ColumnTop[k][size_t(c)];
          if (top < 0) up = down = -1;
          else {
            up = std::min(up, r - top);
            down = std::min(down, ColumnBottom[k][size_t(c)] - r);
          }
        }
        run.Up = up;
        run.Down = down;
        Runs.push_back(run);
      }
      x = end;
    }
  }
  RowFirstRun[size_t(Height)] = uint32_t(Runs.size());
}

void TAnimEngine::BuildJitterTables() {
  for (int k = 0; k < kWaveCount; ++k) {
    JitterTable[k].assign(size_t(Width), 0);
    for (int32_t& j : JitterTable[k]) j = RandInt(Waves[k]->Jitter);
    JitterMin[k] = JitterMax[k] = 0;
    if (Width > 0) {
      const auto [lo, hi] = std::minmax_element(JitterTable[k].begin(), JitterTable[k].end());
      JitterMin[k] = *lo;
      JitterMax[k] = *hi;
    }
    const std::vector<int32_t>& jitter = JitterTable[k];
    const std::vector<int32_t>& top = ColumnTop[k];
    const std::vector<int32_t>& bottom = ColumnBottom[k];
    JitterRunEnd[k].assign(size_t(Width), Width);
    ColumnRunEnd[k].assign(size_t(Width), Width);
    int64_t jitterRuns = 1;
    for (int32_t x = Width - 2; x >= 0; --x) {
      const size_t i = size_t(x);
      jitterRuns += jitter[i] != jitter[i + 1];
      JitterRunEnd[k][i] = jitter[i] == jitter[i + 1] ? JitterRunEnd[k][i + 1] : x + 1;
      const bool same = top[i] >= 0 && top[i] == top[i + 1] && bottom[i] == bottom[i + 1];
      ColumnRunEnd[k][i] = same ? ColumnRunEnd[k][i + 1] : x + 1;
    }
    ShiftBlocks[k] = int64_t(Width) >= 8 * jitterRuns;
  }
}

void TAnimEngine::PrepareRippleTable(int k, TWaveState& w) {
  // The ripple offset of a pixel depends on t = round(x * F / 2 * (H - r / 2) / H + Phase) only
  // (and on A). t grows steadily with x in every row, so the ends of each row bound it; the
  // rows are walked with the same F steps as the frame takes.
  w.RippleCos.clear();
  const TWaveParam& p = *Waves[k];
  const double h = Height;
  const double phase = Phase[k];
  TWaveState fresh;  // the frame's starting values; w itself may be part-way down the rows
  if (!InitWave(k, fresh)) return;
  double f = fresh.F;
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (int32_t r = RegionTop[k]; r <= RegionBottom[k]; ++r) {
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

void TAnimEngine::RenderFrame() {
  if (!Project) return;
  const uint32_t now = lumi::GetTickCount();
  const int32_t elapsed = int32_t(now - LastTick);
  LastTick = now;

  if (!RippleCacheCurrent()) BuildRippleCache();
  for (int k = 0; k < kWaveCount; ++k) {
    TWaveState& w = State[k];
    w.Active = InitWave(k, w);
    w.RippleCos.clear();
    w.RippleReady = false;
  }

  // With overlays the Composite starts as a copy of the WaveLayer. Rows are copied as soon as no
  // later row can write into them any more (rows of wave types 0 and 1 write up to Jitter - 1
  // rows above themselves), while they are still in the cache.
  const bool overlay = HasOverlay() && !WaveLayer.Bits.empty() && Composite.Bits.size() == WaveLayer.Bits.size();
  // Rows of wave types 0 and 1 move up by their jitter, into rows of their region above; with no
  // jitter above 0 no row writes into another.
  int32_t lag = 0;
  bool rowsMove = false;
  for (int k = 0; k < kWaveCount; ++k)
    if (State[k].Active && Waves[k]->WaveType < 2) {
      lag = std::max(lag, Waves[k]->Jitter);
      rowsMove = rowsMove || JitterMax[k] > 0;
    }
  if (!rowsMove) lag = 0;
  // Rows the water may have written are copied whole; the others only where the overlays drew
  // over them in the previous frame.
  const bool copyAll = overlay && !CompositeCurrent;
  StraightRows.assign(size_t(Height), 0);
  auto copyRow = [&](int32_t row) {
    if (StraightRows[size_t(row)]) return;  // written into the Composite already
    if (copyAll || RowFirstRun[size_t(row)] < RowFirstRun[size_t(row) + 1])
      std::memcpy(Composite.Row(row), WaveLayer.Row(row), size_t(Width) * sizeof(TColor32));
  };

  const double h = Height;
  for (int32_t r = 0; r < Height; ++r) {
    for (int k = 0; k < kWaveCount; ++k) {
      TWaveState& w = State[k];
      if (!w.Active || r < RegionTop[k] || r > RegionBottom[k]) continue;
      const TWaveParam& p = *Waves[k];
      if (p.Perspective) {
        w.A = w.A + w.dA;
        w.F = w.F - 0.8 * w.dF;
      }
      const int64_t t = RoundFast(double(Height - r) * w.F * 360 / h + Phase[k]);
      w.V = RoundFast(TableCos(t % p.Cycle) * w.A);
      w.S = RoundFast(CosDeg(double(t % 360)) * w.A);
    }
    if (RowFirstRun[r] < RowFirstRun[size_t(r) + 1]) {
      const bool straight = overlay && RowWrittenWhole(r);
      StraightRows[size_t(r)] = straight;
      WaveRows[size_t(r)] = straight ? Composite.Row(r) : WaveLayer.Row(r);
      DisplaceRow(r);
      if (straight) {
        // The land between the runs, as copyRow would have copied it.
        int32_t next = 0;
        for (uint32_t i = RowFirstRun[size_t(r)], end = RowFirstRun[size_t(r) + 1]; i <= end; ++i) {
          const int32_t from = i < end ? Runs[i].From : Width;
          if (from > next)
            std::memcpy(Composite.Row(r) + next, WaveLayer.Row(r) + next, size_t(from - next) * sizeof(TColor32));
          if (i < end) next = Runs[i].To;
        }
      }
    }
    if (overlay && r >= lag) copyRow(r - lag);
  }
  if (overlay)
    for (int32_t row = std::max(0, Height - lag); row < Height; ++row) copyRow(row);
  if (overlay && !copyAll) {
    for (const TDirtyRect& d : CompositeDirty)
      for (int32_t row = d.Top; row < d.Bottom; ++row)
        if (RowFirstRun[size_t(row)] == RowFirstRun[size_t(row) + 1])
          std::memcpy(Composite.Row(row) + d.Left, WaveLayer.Row(row) + d.Left, size_t(d.Right - d.Left) * sizeof(TColor32));
  }
  PreviousDirty.swap(CompositeDirty);
  CompositeDirty.clear();
  CompositeCurrent = overlay;
  const bool whole = ChangedAll || copyAll || overlay != HasOverlay() || &OutputBitmap() != LastOutput;

  for (int k = 0; k < kWaveCount; ++k) {
    const TWaveParam& p = *Waves[k];
    // The product is a 32-bit integer, wrapping as such; the rest is real arithmetic.
    const int32_t product = int32_t(uint32_t(p.WaveSpeed) * uint32_t(elapsed));
    const int64_t d = Round64(product / 50.0 * Speed / 100.0);
    const uint32_t step = uint32_t(uint64_t(d));
    const bool backwards = p.WaveType == 0 || p.WaveType == 4 || p.WaveType == 5;
    Phase[k] = int32_t(backwards ? uint32_t(Phase[k]) - step : uint32_t(Phase[k]) + step);
  }

  DrawObjects();
  if (WeatherOn) DrawWeather(elapsed);
  if (ShowClock) DrawClock();
  // Rain leaves the Composite stale: its extent is not tracked.
  CollectChanged(whole || (overlay && !CompositeCurrent), overlay);
  ChangedAll = false;
  LastOutput = &OutputBitmap();
}

void TAnimEngine::CollectChanged(bool whole, bool overlay) {
  Changed.clear();
  if (whole) {
    if (Width > 0 && Height > 0) Changed.push_back(TRect{0, 0, Width, Height});
    return;
  }
  // Tiles small enough for snow flakes, large enough to keep the list short.
  constexpr int32_t kTileW = 32, kTileH = 16;
  const int32_t cols = (Width + kTileW - 1) / kTileW, rows = (Height + kTileH - 1) / kTileH;
  ChangedTiles.assign(size_t(cols) * size_t(rows), 0);
  bool any = false;
  auto mark = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Width);
    bottom = std::min(bottom, Height);
    if (left >= right || top >= bottom) return;
    any = true;
    for (int32_t ty = top / kTileH; ty <= (bottom - 1) / kTileH; ++ty)
      std::memset(ChangedTiles.data() + size_t(ty) * size_t(cols) + size_t(left / kTileW), 1,
                  size_t((right - 1) / kTileW - left / kTileW + 1));
  };
  for (int k = 0; k < kWaveCount; ++k) {
    if (!State[k].Active || RegionTop[k] > RegionBottom[k]) continue;
    // Rows of wave types 0 and 1 land their column's jitter above themselves.
    const bool jitterRows = Waves[k]->WaveType < 2;
    const int64_t top = Clamp64(jitterRows ? int64_t(RegionTop[k]) - JitterMax[k] : RegionTop[k], 0, Height - 1);
    const int64_t bottom = Clamp64(jitterRows ? int64_t(RegionBottom[k]) - JitterMin[k] : RegionBottom[k], 0, Height - 1);
    mark(RegionLeft[k], int32_t(std::min(top, bottom)), RegionRight[k] + 1, int32_t(std::max(top, bottom)) + 1);
  }
  if (overlay) {
    for (const TDirtyRect& d : PreviousDirty) mark(d.Left, d.Top, d.Right, d.Bottom);
    for (const TDirtyRect& d : CompositeDirty) mark(d.Left, d.Top, d.Right, d.Bottom);
  }
  if (!any) return;
  // Runs of tiles along each tile row; a run with the same ends as one in the row above extends it.
  std::vector<size_t> open, next;
  for (int32_t ty = 0; ty < rows; ++ty) {
    next.clear();
    const uint8_t* row = ChangedTiles.data() + size_t(ty) * size_t(cols);
    const int32_t top = ty * kTileH, bottom = std::min(Height, top + kTileH);
    size_t o = 0;
    for (int32_t tx = 0; tx < cols;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int32_t end = tx + 1;
      while (end < cols && row[end]) ++end;
      const int32_t left = tx * kTileW, right = std::min(Width, end * kTileW);
      while (o < open.size() && Changed[open[o]].Left < left) ++o;
      if (o < open.size() && Changed[open[o]].Left == left && Changed[open[o]].Right == right) {
        Changed[open[o]].Bottom = bottom;
        next.push_back(open[o++]);
      } else {
        Changed.push_back(TRect{left, top, right, bottom});
        next.push_back(Changed.size() - 1);
      }
      tx = end;
    }
    open.swap(next);
  }
}

bool TAnimEngine::InitWave(int k, TWaveState& w) const {
  const TWaveParam& p = *Waves[k];
  w.A = p.Amplitude;
  w.F = p.Frequency / (360.0 / p.Cycle);
  w.V = w.S = 0;
  // A Cycle of 0 or a frequency without a finite phase leaves the region standing still.
  const double span = std::fabs(w.F) * std::max(360.0, double(Width)) + std::fabs(double(p.Amplitude));
  if (RegionTop[k] > RegionBottom[k] || p.Cycle == 0 || !std::isfinite(w.F) || !(span < kMaxPhaseSpan)) return false;
  if (p.Perspective) {
    w.A = 0;
    const int32_t n = RegionBottom[k] - RegionTop[k];
    w.dA = n != 0 ? p.Amplitude / double(n) : double(p.Amplitude);
    w.dF = n != 0 ? w.F / n : w.F;
  }
  return true;
}

template <bool Sway>
void TAnimEngine::ShiftRun(int32_t r, int k, int32_t from, int32_t to) {
  const TWaveParam& p = *Waves[k];
  const TWaveState& w = State[k];
  const bool jitterRows = p.WaveType < 2;
  const int64_t base = p.Ripple ? r + w.V : r;  // the jitter comes off below
  const bool rippleJitterKept = p.Ripple && !jitterRows;  // types 2..5 only reach here without ripple
  const int32_t* const jitter = JitterTable[k].data();
  const int64_t lastRow = Height - 1, lastCol = Width - 1;
  const size_t width = size_t(Width);
  const int64_t sideways = w.S;
  const TRegionTest inRegion{ColumnTop[k].data(), ColumnBottom[k].data(), RegionMap.data(), width, int16_t(k)};
  const int32_t* const top = ColumnTop[k].data();
  const int32_t* const bottom = ColumnBottom[k].data();
  const int32_t* const jitterEnd = JitterRunEnd[k].data();
  const int32_t* const columnEnd = ColumnRunEnd[k].data();
  const TColor32* const source = SourceBits;
  TColor32* const* const rows = WaveRows.data();
  const TRun* const run = ShiftingRun;
  if (!Sway && run && run->Up >= 0 && run->From == from && run->To == to && JitterRunEnd[k][size_t(from)] >= to) {
    // One jitter for the whole run and both rows inside the region in every column: one block.
    const int64_t j = jitter[from];
    const int64_t src = Clamp64(rippleJitterKept ? base : base - j, 0, lastRow);
    const int64_t dst = Clamp64(jitterRows ? r - j : r, 0, lastRow);
    if (std::min(src, dst) >= int64_t(r) - run->Up && std::max(src, dst) <= int64_t(r) + run->Down) {
      std::memcpy(rows[dst] + from, source + size_t(src) * width + size_t(from), size_t(to - from) * sizeof(TColor32));
      return;
    }
  }
  if (!ShiftBlocks[k]) {
    for (int32_t x = from; x < to; ++x) {
      const int64_t j = jitter[x];
      const int64_t src = Clamp64(rippleJitterKept ? base : base - j, 0, lastRow);
      const int64_t dst = Clamp64(jitterRows ? r - j : r, 0, lastRow);
      const int64_t sx = Sway ? Clamp64(int64_t(x) - sideways, 0, lastCol) : x;
      if (inRegion(sx, dst) && inRegion(sx, src)) rows[dst][x] = source[size_t(src) * width + size_t(sx)];
    }
    return;
  }
  if (!Sway) {
    // A pixel is in the region exactly where the map says so; along a row the map's runs bound
    // the blocks that pass or fail alike.
    const int16_t* const map = RegionMap.data();
    const int32_t* const runEnd = RowRunEnd.data();
    for (int32_t x = from; x < to;) {
      const int64_t j = jitter[x];
      const int64_t src = Clamp64(rippleJitterKept ? base : base - j, 0, lastRow);
      const int64_t dst = Clamp64(jitterRows ? r - j : r, 0, lastRow);
      const size_t s = size_t(src) * width + size_t(x), d = size_t(dst) * width + size_t(x);
      if (map[s] != k || map[d] != k) {
        ++x;
        continue;
      }
      const int64_t end = std::min({int64_t(to), int64_t(jitterEnd[x]), int64_t(runEnd[s]), int64_t(runEnd[d])});
      TColor32* const out = rows[dst] + x;
      if (end - x == 1)
        *out = source[s];
      else
        std::memcpy(out, source + s, size_t(end - x) * sizeof(TColor32));
      x = int32_t(end);
    }
    return;
  }
  for (int32_t x = from; x < to;) {
    const int64_t j = jitter[x];
    const int64_t src = Clamp64(rippleJitterKept ? base : base - j, 0, lastRow);
    const int64_t dst = Clamp64(jitterRows ? r - j : r, 0, lastRow);
    const int64_t shifted = Sway ? int64_t(x) - sideways : x;
    if (shifted >= 0 && shifted <= lastCol && top[shifted] >= 0) [[likely]] {
      // Up to the next change of jitter or of the column stretch (both ends bound the source
      // columns inside the picture), every pixel passes or fails the same test.
      const int64_t end = std::min({int64_t(to), int64_t(jitterEnd[x]), int64_t(x) + (columnEnd[shifted] - shifted)});
      const int64_t t = top[shifted], b = bottom[shifted];
      if (dst >= t && dst <= b && src >= t && src <= b) {
        TColor32* const out = rows[dst] + x;
        const TColor32* const in = source + size_t(src) * width + size_t(shifted);
        if (end - x == 1)
          *out = *in;
        else
          std::memcpy(out, in, size_t(end - x) * sizeof(TColor32));
      }
      x = int32_t(end);
      continue;
    }
    const int64_t sx = Sway ? Clamp64(shifted, 0, lastCol) : x;
    if (inRegion(sx, dst) && inRegion(sx, src)) rows[dst][x] = source[size_t(src) * width + size_t(sx)];
    ++x;
  }
}

void TAnimEngine::FindRewrittenRuns() {
  RunRewritten.assign(Runs.size(), 0);
  for (int k = 0; k < kWaveCount; ++k) {
    const TWaveParam& p = *Waves[k];
    TWaveState w;
    if (p.Sway || !InitWave(k, w)) continue;
    const bool cached = Ripples[size_t(k)].Usable;
    const bool perPixel = p.Ripple && p.WaveType >= 2 && p.WaveType <= 5;
    const bool jitterRows = p.WaveType < 2;
    // Rows that move write into rows above: no row with a run of such a region is written whole,
    // and the other rows get nothing from it (its writes land on its own pixels, or with sway
    // beside them, in rows that have some). Otherwise types 0 and 1 shift each row onto itself.
    if (jitterRows && JitterMax[k] > 0) continue;
    for (int32_t r = RegionTop[k]; r <= RegionBottom[k]; ++r) {
      if (p.Perspective) w.A = w.A + w.dA;  // the row's A, as a frame steps it
      // The ripple row offset of types 0 and 1 stays within this many rows.
      const double reach = p.Ripple && jitterRows ? std::ceil(std::fabs(w.A)) : 0;
      const uint16_t* residue = RippleResidue.data() + size_t(r) * size_t(Width);
      for (uint32_t i = RowFirstRun[size_t(r)], end = RowFirstRun[size_t(r) + 1]; i < end; ++i) {
        const TRun& run = Runs[i];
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
            const int64_t j = jitterRows ? 0 : JitterTable[k][size_t(x)];
            const int64_t lo = Clamp64(r - j - int64_t(reach), 0, Height - 1);
            const int64_t hi = Clamp64(r - j + int64_t(reach), 0, Height - 1);
            for (int64_t row = lo; whole && row <= hi; ++row) whole = RegionRow(int32_t(row))[x] == k;
          }
        }
        RunRewritten[i] = whole;
      }
    }
  }
}

bool TAnimEngine::RowWrittenWhole(int32_t r) const {
  for (uint32_t i = RowFirstRun[size_t(r)], end = RowFirstRun[size_t(r) + 1]; i < end; ++i)
    if (!RunRewritten[i] || !State[Runs[i].Region].Active) return false;
  return true;
}

// Columns from..to-1 of row r, all of region k.
void TAnimEngine::DisplaceRun(int32_t r, int k, int32_t from, int32_t to) {
  const TWaveParam& p = *Waves[k];
  TWaveState& w = State[k];
  if (p.Ripple && p.WaveType >= 2 && p.WaveType <= 5 && !w.RippleReady) {
    PrepareRippleTable(k, w);
    w.RippleReady = true;
  }
  const int32_t type = p.WaveType;
  const bool jitterRows = type < 2;  // types 0 and 1 shift the destination row too
  const bool ripple = p.Ripple != 0;
  const bool perPixel = ripple && type >= 2 && type <= 5;
  if (!perPixel) {
    if (p.Sway) ShiftRun<true>(r, k, from, to);
    else ShiftRun<false>(r, k, from, to);
    return;
  }
  const bool fromRight = type == 2 || type == 5;
  const bool sway = p.Sway != 0;
  const int32_t* jitter = JitterTable[k].data();
  const int64_t lastRow = Height - 1, lastCol = Width - 1;
  const double f = w.F, a = w.A, h = Height, c = h - r / 2.0, phase = Phase[k];
  const int64_t tMin = w.TMin, tCount = int64_t(w.RippleCos.size());
  const double* rippleCos = w.RippleCos.data();
  const int16_t* regions = RegionMap.data();
  const size_t width = size_t(Width);

  for (int32_t x = from; x < to; ++x) {
    const int64_t j = jitter[x];
    int64_t src;
    if (ripple) {
      int64_t v = w.V;
      if (perPixel) {
        const int32_t column = fromRight ? Width - 1 - x : x;
        const int64_t t = RoundFast(double(column) * f / 2 * c / h + phase);
        const int64_t i = t - tMin;
        const double cv = (i >= 0 && i < tCount) ? rippleCos[i] : TableCos(t % p.Cycle);  // table if built
        v = RoundFast(cv * a);
      }
      src = r + v - (jitterRows ? j : 0);
    } else {
      src = r - j;
    }
    src = Clamp64(src, 0, lastRow);
    const int64_t dst = Clamp64(jitterRows ? r - j : r, 0, lastRow);
    const int64_t sx = sway ? Clamp64(int64_t(x) - w.S, 0, lastCol) : x;
    if (regions[size_t(dst) * width + size_t(sx)] == k && regions[size_t(src) * width + size_t(sx)] == k) {
      WaveRows[size_t(dst)][x] = SourceRows[size_t(src)][sx];
    }
  }
}

void TAnimEngine::DrawObjects() {
  if (!Objects) return;
  for (auto& obj : Objects->Items) {
    obj->SyncPicture();
    const TObjectView v = obj->View();
    if (!v.Displayed) continue;
    MarkDirty(v.Left, v.Top, v.Right, v.Bottom);  // objects draw inside their view only
    obj->Draw(Composite, v);
  }
}

void TAnimEngine::SetWeather(bool on) {
  WeatherOn = on;
  Snow.reset();
  Rain.reset();
  if (!on || !Project) return;
  const TWeatherParam& weather = Project->Weather;
  if (weather.Kind == 1) {
    Snow = std::make_unique<TSnow>();
    Snow->Bitmap = &Composite;
    Snow->SetCount(weather.Amount);
    Snow->Initialize();
  } else if (weather.Kind == 2) {
    Rain = std::make_unique<TRain>();
    Rain->Bitmap = &Composite;
    Rain->SetCount(weather.Amount);
    Rain->Initialize();
  }
}

void TAnimEngine::DrawWeather(int32_t elapsed) {
  const TWeatherParam& weather = Project->Weather;
  if (weather.Kind == 1 && Snow) {
    Snow->Elapsed = elapsed;
    Snow->Speed = Speed;
    Snow->FallSpeed = weather.FallSpeed;
    Snow->Opacity = weather.Opacity;
    Snow->Animate();
    for (const TSnowFlake& f : Snow->Flakes) {
      const int32_t x = Round(f.X), y = Round(f.Y);
      MarkDirty(x - 1, y - 1, x + 3, y + 3);  // the largest flake pattern
    }
  } else if (weather.Kind == 2 && Rain) {
    Rain->Elapsed = elapsed;
    Rain->Speed = Speed;
    Rain->FallSpeed = weather.FallSpeed;
    Rain->DropLength = weather.DropLength;
    Rain->Opacity = weather.Opacity;
    // Only the direction matters: whole turns are taken off so that no angle overflows.
    Rain->Angle = int32_t((180 - int64_t(weather.Angle)) % 360);
    Rain->Animate();
    CompositeCurrent = false;  // drops are long lines: the next frame copies everything
  }
}

void TAnimEngine::DrawClock() {
  const std::optional<TClockPoint> at = Clock->GetPosition(Width, Height);
  if (!at) return;  // a corner outside 0..3 has no place for the clock
  TBitmap32& out = OutputBitmap();
  Clock->CaptureBackground(out, at->X, at->Y);
  const TBitmap32& face = Clock->Render();
  CopyRect(out, at->X, at->Y, face, 0, 0, Clock->ClockWidth, Clock->ClockHeight);
  if (&out == &Composite)
    MarkDirty(at->X, at->Y, int32_t(int64_t(at->X) + Clock->ClockWidth), int32_t(int64_t(at->Y) + Clock->ClockHeight));
}

void TAnimEngine::MarkDirty(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, Composite.Width);
  bottom = std::min(bottom, Composite.Height);
  if (left < right && top < bottom) CompositeDirty.push_back(TDirtyRect{left, top, right, bottom});
}

}  // namespace lumi
