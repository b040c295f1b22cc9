#include "engine/FramePlan.hpp"

#include <algorithm>

namespace lumi {

const TFramePlan& TFramePlanner::Plan(const TRegionLayout& layout, const TWaveDisplacer& water,
                                      const TRippleCache& ripples, const wave::TWaveRecords& waves, int32_t width,
                                      int32_t height, bool overlay, bool compositeCurrent) {
  PlanFramePolicies(layout, water, waves, overlay, compositeCurrent);
  Current.Rows.assign(size_t(std::max(height, 0)), TRowPlan{});
  for (int32_t r = 0; r < height; ++r) Current.Rows[size_t(r)].Kind = KindOf(layout, water, ripples, r);
  if (overlay)
    for (int32_t r = 0; r < height; ++r) PlanCopy(layout, water, r, width, height);
  return Current;
}

void TFramePlanner::PlanFramePolicies(const TRegionLayout& layout, const TWaveDisplacer& water,
                                      const wave::TWaveRecords& waves, bool overlay, bool compositeCurrent) {
  Current.Overlay = overlay;
  // Rows are copied as soon as no later row can write into them any more: rows of wave types 0
  // and 1 write up to Jitter - 1 rows above themselves, into rows of their region.
  Current.Lag = 0;
  Current.RowsMove = false;
  for (int k = 0; k < wave::kWaveCount; ++k)
    if (water.Active(k) && waves[size_t(k)]->WaveType < 2) {
      Current.Lag = std::max(Current.Lag, waves[size_t(k)]->Jitter);
      Current.RowsMove = Current.RowsMove || layout.JitterMax(k) > 0;
    }
  // With no jitter above 0 no row writes into another.
  if (!Current.RowsMove) Current.Lag = 0;
  Current.CopyAll = overlay && !compositeCurrent;
}

TRowKind TFramePlanner::KindOf(const TRegionLayout& layout, const TWaveDisplacer& water, const TRippleCache& ripples,
                               int32_t row) const {
  if (!layout.HasRuns(row)) return TRowKind::Land;
  bool steady = true;
  for (const TRegionRun& run : layout.RunsOf(row)) steady = steady && water.Steady(run.Region);
  if (steady) return TRowKind::Steady;
  return Current.Overlay && ripples.RowRewritten(row) ? TRowKind::Straight : TRowKind::Moving;
}

void TFramePlanner::PlanCopy(const TRegionLayout& layout, const TWaveDisplacer& water, int32_t row, int32_t width,
                             int32_t height) {
  TRowPlan& plan = Current.Rows[size_t(row)];
  // Written into the Composite already.
  if (plan.Kind == TRowKind::Straight) return;
  if (Current.CopyAll) {
    plan.CopyFrom = 0;
    plan.CopyTo = width;
    return;
  }
  // Land only changes where the overlays drew; steady water went on as it was written.
  if (plan.Kind == TRowKind::Land || plan.Kind == TRowKind::Steady) return;
  int32_t from = width, to = 0;
  for (int32_t r = row; r <= std::min(height - 1, row + Current.Lag); ++r)
    for (const TRegionRun& run : layout.RunsOf(r)) {
      if (!water.Active(run.Region) || water.Steady(run.Region)) continue;
      from = std::min(from, run.From);
      to = std::max(to, run.To);
    }
  plan.CopyFrom = from;
  plan.CopyTo = to;
}

}  // namespace lumi
