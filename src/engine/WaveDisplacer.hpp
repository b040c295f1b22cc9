#pragma once
// The waves of one frame: each wave's offsets row by row, and the displacement of the water
// pixels of every row from the source picture (the background, or its reflection). The loops
// work on whole runs of one region and take the cached ripple and whole blocks wherever the
// layout allows; every pixel still ends as the wave rules give it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/WaveMath.hpp"
#include "engine/RegionLayout.hpp"
#include "engine/RippleCache.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

class TWaveDisplacer {
 public:
  static constexpr int kWaveCount = wave::kWaveCount;

  // What the frames read, owned elsewhere: the layout and the ripple cache built for it, the
  // wave records and the source picture, of the layout's size with its rows one after another
  // (indexed like the layout's map). Throws std::logic_error for any other.
  void Bind(const TRegionLayout& layout, const TRippleCache& ripples, const wave::TWaveRecords& waves,
            const TBitmap32& source);

  // Every wave at the top of a frame with these phases.
  void BeginFrame(const std::array<int32_t, kWaveCount>& phase);
  // Wave k moves its region in this frame (it has pixels and its phase is usable).
  bool Active(int k) const { return State[size_t(k)].Active; }
  // Row r's offsets of every wave whose region has that row. Rows are stepped from the top, each
  // once, before DisplaceRow.
  void StepRow(int32_t r);
  // The water pixels of row r, written into the rows of `rows` (one address per picture row;
  // wave types 0 and 1 write rows above r by their jitter). `kept` says that the rows hold what
  // this displacer wrote into them before, untouched since (the WaveLayer): the runs of steady
  // waves whose row offsets are those they were last written with are left as they are then.
  // `written`, when given, gets the runs of steady waves written in this call, one rectangle each.
  void DisplaceRow(int32_t r, TColor32* const* rows, bool kept = false, std::vector<TRect>* written = nullptr);

  // Wave k's water in a row depends on that row's offsets alone and lands in that row only (one
  // offset per row and no jitter moving rows): a row whose offsets did not change holds its
  // pixels already. Valid after BeginFrame.
  bool Steady(int k) const { return State[size_t(k)].Steady; }
  // Forgets the offsets the rows were written with: the rows no longer hold them (a start, a
  // picture copied over them, a change of the waves).
  void Forget();

 private:
  // Per-frame state of one wave, shared by the rows of a frame.
  struct TWaveState : wave::TWaveRows {
    bool Active = false;  // has pixels and can be animated
    int64_t V = 0, S = 0;  // this row's vertical and sideways offsets
    // TableCos(t mod Cycle) of the ripple pattern for every t the frame can meet, indexed by
    // t - TMin (wave types 2..5); empty when the range is too wide and t is looked up directly.
    std::vector<double> RippleCos;
    int64_t TMin = 0;
    bool RippleReady = false;  // RippleCos built for this frame
    bool Steady = false;
  };
  // The offsets a row of one wave was last written with into the kept rows.
  struct TRowOffsets {
    int64_t V = 0, S = 0;
    bool Known = false;
  };

  void PrepareRippleTable(int k, TWaveState& w) const;
  // The cached ripple over one run; false when the cache cannot serve this row in this frame.
  bool DisplaceRippleRunFast(int32_t r, const TRegionRun& run, TColor32* const* rows) const;
  void DisplaceRun(int32_t r, const TRegionRun& run, TColor32* const* rows);
  template <bool Negative, bool Sway>
  void RippleRun(int32_t r, int k, int32_t from, int32_t to, int32_t phaseResidue, TColor32* out) const;
  template <bool Sway>
  void ShiftRun(int32_t r, const TRegionRun& run, TColor32* const* rows) const;
  // One row's shift of one wave: the rows a column's pixel comes from and goes to by its jitter.
  struct TShift {
    int32_t Row = 0;
    bool JitterRows = false;        // wave types 0 and 1: the jitter moves the row written
    bool RippleJitterKept = false;  // with ripple, types 2..5 take no jitter
    int64_t Base = 0;               // the source row before the jitter
    const int32_t* Jitter = nullptr;
    int64_t Sideways = 0;
    int64_t SourceRow(int64_t jitter, int32_t height) const {
      return wave::Clamp64(RippleJitterKept ? Base : Base - jitter, 0, height - 1);
    }
    int64_t TargetRow(int64_t jitter, int32_t height) const {
      return wave::Clamp64(JitterRows ? Row - jitter : Row, 0, height - 1);
    }
  };
  TShift ShiftOf(int32_t r, const TRegionRun& run) const;
  bool ShiftBlock(const TShift& s, const TRegionRun& run, TColor32* const* rows) const;
  template <bool Sway>
  void ShiftPixels(const TShift& s, const TRegionRun& run, TColor32* const* rows) const;
  void ShiftMapRuns(const TShift& s, const TRegionRun& run, TColor32* const* rows) const;
  void ShiftColumnStretches(const TShift& s, const TRegionRun& run, TColor32* const* rows) const;

  const TRegionLayout* Layout = nullptr;
  const TRippleCache* Ripples = nullptr;
  wave::TWaveRecords Waves{};
  const TColor32* Source = nullptr;
  int32_t Width = 0, Height = 0;
  std::array<int32_t, kWaveCount> Phase{};
  std::array<TWaveState, kWaveCount> State;
  // Per wave, per row of its region (from its top).
  std::array<std::vector<TRowOffsets>, kWaveCount> Written;
};

}  // namespace lumi
