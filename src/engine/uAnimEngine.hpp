#pragma once
// The frame composer: ripples and reflects the water regions of the background, draws the scene
// objects over it, then the snow or rain and the clock.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/uClock.hpp"
#include "engine/uRain.hpp"
#include "engine/uSnow.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

class TProject;
class TAnimObjects;

class TAnimEngine {
 public:
  static constexpr int kWaveCount = 8;
  static constexpr int32_t kNoRegionTop = 50000;

  TAnimEngine();
  ~TAnimEngine();
  TAnimEngine(const TAnimEngine&) = delete;
  TAnimEngine& operator=(const TAnimEngine&) = delete;

  // Binds the project (not owned; it must outlive the engine). Must precede Start.
  void SetProject(TProject* project);
  // Prepares every table and layer for the bound project, starts the objects and renders one
  // frame that is not shown. May be repeated.
  void Start();
  // Advances the animation by the time since the previous call and composes one frame.
  void RenderFrame();
  // The picture to show after RenderFrame: the Composite when anything is drawn over the water,
  // else the WaveLayer.
  TBitmap32& OutputBitmap();
  // Switches the weather layer; a fresh snow or rain layer for the current frame size.
  void SetWeather(bool on);
  // The parts of OutputBitmap that may differ from the previous frame, merged into a few
  // rectangles: the rows the water wrote and what the overlays drew in this frame and the one
  // before. The whole frame after a start, a switch of the output picture or rain.
  std::span<const TRect> ChangedRects() const { return Changed; }

  bool ShowClock = false;
  bool WeatherOn = false;

  int32_t Height = 0, Width = 0;
  std::array<int32_t, kWaveCount> Phase{};
  TBitmap32 ReflectionPicture;
  // The water over the background. While the Composite is in use, rows the water rewrites whole
  // are written there instead and stay behind here (see RowWrittenWhole).
  TBitmap32 WaveLayer;
  TBitmap32 Composite;
  int32_t Speed = 100;

  std::unique_ptr<TClock> Clock;
  std::unique_ptr<TSnow> Snow;
  std::unique_ptr<TRain> Rain;

  // First and last row of region k as of Start; kNoRegionTop and 0 while it has no pixels.
  int32_t RegionTopOf(int k) const { return RegionTop[size_t(k)]; }
  int32_t RegionBottomOf(int k) const { return RegionBottom[size_t(k)]; }
  // The row offset of every column of region k, drawn at Start.
  const std::vector<int32_t>& JitterOf(int k) const { return JitterTable[size_t(k)]; }

 private:
  // Region 0..5 of every pixel, -1 outside every region; Height rows of Width entries.
  std::vector<int16_t> RegionMap;
  std::array<std::vector<int32_t>, kWaveCount> JitterTable;
  std::array<int32_t, kWaveCount> RegionTop{};
  std::array<int32_t, kWaveCount> RegionBottom{};
  std::array<double, 361> CosTable{};
  const int16_t* RegionRow(int32_t r) const { return RegionMap.data() + size_t(r) * size_t(Width); }

  void BuildReflection();
  void BuildRegionMap();
  void BuildRuns();
  void BuildJitterTables();
  void DrawObjects();
  void DrawWeather(int32_t elapsed);
  void DrawClock();
  bool HasOverlay() const;
  double TableCos(int64_t a) const { return CosTable[size_t(std::llabs(a % 360))]; }

  // Per-frame state of one wave, shared by the rows of a frame.
  struct TWaveState {
    bool Active = false;  // has pixels and can be animated
    double A = 0, F = 0, dA = 0, dF = 0;
    int64_t V = 0, S = 0;
    // TableCos(t mod Cycle) of the ripple pattern for every t the frame can meet, indexed by
    // t - TMin (wave types 2..5); empty when the range is too wide and t is looked up directly.
    std::vector<double> RippleCos;
    int64_t TMin = 0;
    bool RippleReady = false;  // RippleCos built for this frame
  };
  void PrepareRippleTable(int k, TWaveState& w);
  void DisplaceRow(int32_t r);
  void DisplaceRun(int32_t r, int k, int32_t from, int32_t to);
  bool DisplaceRippleRunFast(int32_t r, int k, int32_t from, int32_t to);
  template <bool Negative, bool Sway>
  void RippleRun(int32_t r, int k, int32_t from, int32_t to, int32_t phaseResidue);
  template <bool Sway>
  void ShiftRun(int32_t r, int k, int32_t from, int32_t to);

  // A, F and the per-row steps of wave k at the start of a frame; false when it stands still.
  bool InitWave(int k, TWaveState& w) const;

  // The ripple pattern of wave types 2..5 depends on the frame only through the phase, and the
  // phase is a whole number: so per pixel the rounded pattern position (as a residue of the
  // cycle) and per row the offset of every residue are computed once, and a frame only adds
  // its phase. Pixels whose position lies so close to a rounding tie that adding the phase could
  // round differently are marked and computed in full.
  struct TRippleCache {
    bool Usable = false;
    int32_t Cycle = 0;                // |Cycle|
    // rows x Cycle: the source row r + round(CosTable[m mod 360] x A of the row), clamped.
    std::vector<int32_t> SourceRow;
    std::vector<int64_t> NMin, NMax;  // per row: range of the cached rounded positions
    // rows x 4 Cycle: the source rows above as offsets into the source picture (row x Width), per
    // row first for u = 0 .. 2 Cycle - 1 at SourceRow[u mod Cycle] (t >= 0), then at
    // SourceRow[(Cycle - u mod Cycle) mod Cycle] (t < 0). Residue plus phase residue indexes it
    // directly, with no wrap and no second lookup. Empty when too large; SourceRow is used then.
    std::vector<int32_t> Offsets;
  };
  void BuildRippleCache();
  bool RippleCacheCurrent() const;
  std::array<TRippleCache, kWaveCount> Ripples;
  // Per pixel: the residue, with kCheckRegion added where the source row may fall outside the
  // region, or kExactPixel where the position is computed in full.
  static constexpr uint16_t kCheckRegion = 0x8000, kExactPixel = 0xFFFF;
  std::vector<uint16_t> RippleResidue;
  std::array<TWaveParam, kWaveCount> RippleParams{};
  bool RippleCacheValid = false;

  struct TRun {
    int32_t From, To;
    int16_t Region;
    // Rows above and below this one that lie in the region in every column of the run (each
    // column one stretch); -1 when some column has several. Set once the column tables exist.
    int32_t Up = -1, Down = -1;
  };
  const TRun* ShiftingRun = nullptr;  // the run DisplaceRow hands down, for its margins
  // Per region and column: the rows of its one vertical stretch there (an empty range where it
  // has none), or a top of -1 where it has several and the map itself is asked.
  std::array<std::vector<int32_t>, kWaveCount> ColumnTop, ColumnBottom;
  // Per region and column: the first column after it whose jitter differs, and the first whose
  // stretch of the region differs (the next column where it has several). Between them every
  // column shifts by the same rows and meets the same region test, so the row moves as one block.
  std::array<std::vector<int32_t>, kWaveCount> JitterRunEnd, ColumnRunEnd;
  // Per pixel: the end of its run of one region along its row (Height rows of Width entries).
  std::vector<int32_t> RowRunEnd;
  // False where the jitter changes every few columns: blocks would be too short to pay.
  std::array<bool, kWaveCount> ShiftBlocks{};
  const TColor32* SourceBits = nullptr;  // the picture the waves read: Background or reflection
  std::vector<TRun> Runs;               // runs of one region along each row
  // Per run: every frame writes all of it and nothing outside it, whatever the phase. A cached
  // ripple without sway whose every pixel's source rows lie inside its region, or a run that
  // ShiftRun moves as one block onto its own row with its source rows inside the region.
  std::vector<uint8_t> RunRewritten;
  void FindRewrittenRuns();
  // With overlays, a row whose runs are all written whole goes straight into the Composite (the
  // pixels between its runs are copied from the WaveLayer), with no copy of the water; the
  // WaveLayer's row then stays behind and is written again whenever it is shown.
  bool RowWrittenWhole(int32_t r) const;
  std::vector<uint8_t> StraightRows;  // this frame's rows written straight into the Composite
  std::vector<uint32_t> RowFirstRun;    // Height + 1 entries: row r has Runs[RowFirstRun[r] .. RowFirstRun[r + 1])

  // The Composite equals the WaveLayer outside these rectangles, drawn over in the previous frame,
  // and outside the rows the water wrote; only those parts need copying again. False after a
  // frame without the Composite, a restart or an overlay whose extent is not tracked (rain).
  struct TDirtyRect {
    int32_t Left, Top, Right, Bottom;
  };
  std::vector<TDirtyRect> CompositeDirty;
  bool CompositeCurrent = false;
  void MarkDirty(int32_t left, int32_t top, int32_t right, int32_t bottom);

  std::vector<TRect> Changed;
  // Overlay rectangles of the previous frame; the Composite may change there when restored.
  std::vector<TDirtyRect> PreviousDirty;
  const TBitmap32* LastOutput = nullptr;
  bool ChangedAll = true;  // the next frame reports the whole picture
  std::array<int32_t, kWaveCount> RegionLeft{}, RegionRight{};
  std::array<int32_t, kWaveCount> JitterMin{}, JitterMax{};
  std::vector<uint8_t> ChangedTiles;
  void CollectChanged(bool whole, bool overlay);

  TProject* Project = nullptr;
  TBitmap32* Background = nullptr;
  const TBitmap32* WaveMap = nullptr;
  TWaveParam* Waves[kWaveCount] = {};
  TAnimObjects* Objects = nullptr;
  bool ReflectionPresent = false;
  uint32_t LastTick = 0;
  std::vector<const TColor32*> SourceRows;
  std::vector<TColor32*> WaveRows;
  std::array<TWaveState, kWaveCount> State;
};

}  // namespace lumi
