#pragma once
// How one frame's water reaches the Composite, decided once per frame before any pixel moves:
// what each row is, which of its columns go from the WaveLayer on to the Composite, and the
// frame's policies (overlays, a Composite that is not current, rows that move into others, the
// lag behind the water before a row may be copied). TFramePlanner makes the plan; the engine
// carries it out in a plain loop over the rows.
#include <cstdint>
#include <vector>

#include "engine/WaveMath.hpp"
#include "engine/RegionLayout.hpp"
#include "engine/RippleCache.hpp"
#include "engine/WaveDisplacer.hpp"

namespace lumi {

enum class TRowKind : uint8_t {
  Land,      // no water in the row: nothing to displace
  Steady,    // steady water only: rewritten into the WaveLayer where its offsets changed
  Moving,    // moving water, displaced into the WaveLayer
  Straight,  // water the ripple rewrites whole every frame, displaced straight into the Composite
};

struct TRowPlan {
  TRowKind Kind = TRowKind::Land;
  // The columns [CopyFrom, CopyTo) that go from the WaveLayer on to the Composite once no later
  // row writes into this one any more; none when CopyTo <= CopyFrom.
  int32_t CopyFrom = 0, CopyTo = 0;
};

struct TFramePlan {
  bool Overlay = false;   // something is drawn over the water: the frame is the Composite
  bool CopyAll = false;   // the Composite is not current: every row goes on whole
  bool RowsMove = false;  // some row lands in rows above it (the jitter of wave types 0 and 1)
  int32_t Lag = 0;        // how many rows above itself a row may write
  std::vector<TRowPlan> Rows;

  // The runs of steady water go on to the Composite as they are written.
  bool CopyWrittenRuns() const { return Overlay && !CopyAll; }
  // The land beside a Straight row's water goes on whole, before the rows below write into it;
  // else only where the overlays drew.
  bool LandWhole() const { return CopyAll || RowsMove; }
  // What the overlays drew in the previous frame is put back from the WaveLayer.
  bool RestoreOverlays() const { return Overlay && !CopyAll; }
  // Row `row` goes on to the Composite when row `row + Lag` has been written (or at the end).
  bool CopiesRows() const { return Overlay; }
};

class TFramePlanner {
 public:
  // The plan for the frame the displacer has begun (TWaveDisplacer::BeginFrame). `overlay` says
  // whether anything is drawn over the water, `compositeCurrent` whether the Composite holds the
  // previous frame.
  const TFramePlan& Plan(const TRegionLayout& layout, const TWaveDisplacer& water, const TRippleCache& ripples,
                         const wave::TWaveRecords& waves, int32_t width, int32_t height, bool overlay,
                         bool compositeCurrent);
  // The plan made last.
  const TFramePlan& Last() const { return Current; }

 private:
  void PlanFramePolicies(const TRegionLayout& layout, const TWaveDisplacer& water, const wave::TWaveRecords& waves,
                         bool overlay, bool compositeCurrent);
  TRowKind KindOf(const TRegionLayout& layout, const TWaveDisplacer& water, const TRippleCache& ripples,
                  int32_t row) const;
  // The columns of moving water that can land in `row`: its own runs and those of the rows below
  // it by up to the lag.
  void PlanCopy(const TRegionLayout& layout, const TWaveDisplacer& water, int32_t row, int32_t width, int32_t height);

  TFramePlan Current;
};

}  // namespace lumi
