// The frame's plan as data: what each row is and what goes on to the Composite, for steady and
// moving water, with and without overlays, in a frame whose Composite is not current and in the
// next one, and with rows that move into the rows above them.
#include <gtest/gtest.h>

#include "AnimEngineProbe.hpp"
#include "EngineFixture.hpp"

namespace lumi {
namespace {

using test::MakeScene;
using test::PaintRegion;

constexpr int32_t kW = 40, kH = 30, kWaterTop = 20;

struct TWater {
  int32_t WaveType;
  uint8_t Ripple;
  int32_t Jitter;
};

// A scene with water in rows 20..29, whole width; `overlay` puts the clock over it.
struct TPlannedScene {
  test::TestClock Clock;
  std::unique_ptr<TProject> Scene = MakeScene(kW, kH);
  TAnimEngine Engine{Clock.Sim};

  TPlannedScene(TWater water, bool overlay) {
    PaintRegion(*Scene, 1, kWaterTop, kH - 1);
    TWaveParam& wave = Scene->WaveParams[0];
    wave.WaveType = water.WaveType;
    wave.Ripple = water.Ripple;
    wave.Jitter = water.Jitter;
    wave.Amplitude = 4;
    wave.Sway = 0;
    Engine.ShowClock = overlay;
    Engine.SetProject(Scene.get());
    Engine.Start();
  }
  const TFramePlan& Frame() {
    Clock.Sim.Advance(32);
    Engine.RenderFrame();
    return TAnimEngineProbe(Engine).Plan();
  }
};

bool Copies(const TRowPlan& row) { return row.CopyTo > row.CopyFrom; }

TEST(FramePlan, SteadyWaterWithoutOverlaysIsWrittenWhereItChangedAndNothingIsCopied) {
  TPlannedScene s({2, 0, 0}, false);
  const TFramePlan& plan = s.Frame();
  EXPECT_FALSE(plan.Overlay);
  EXPECT_FALSE(plan.CopiesRows());
  EXPECT_FALSE(plan.RestoreOverlays());
  ASSERT_EQ(plan.Rows.size(), size_t(kH));
  for (int32_t r = 0; r < kH; ++r) {
    EXPECT_EQ(plan.Rows[size_t(r)].Kind, r < kWaterTop ? TRowKind::Land : TRowKind::Steady) << r;
    EXPECT_FALSE(Copies(plan.Rows[size_t(r)])) << r;
  }
}

// The first frame after the start copies every row that is not written straight into the
// Composite, whole; the next one only the moving water's columns, and puts back what the
// overlays drew.
TEST(FramePlan, MovingWaterUnderOverlaysIsCopiedWholeOnceThenOnlyWhereItCanLand) {
  TPlannedScene s({3, 1, 0}, true);
  const TFramePlan& first = s.Frame();
  EXPECT_TRUE(first.Overlay);
  EXPECT_TRUE(first.CopyAll);
  EXPECT_FALSE(first.RestoreOverlays());
  for (int32_t r = 0; r < kH; ++r) {
    const TRowPlan& row = first.Rows[size_t(r)];
    if (row.Kind == TRowKind::Straight) {
      EXPECT_FALSE(Copies(row)) << r;
    } else {
      EXPECT_EQ(row.CopyFrom, 0) << r;
      EXPECT_EQ(row.CopyTo, kW) << r;
    }
  }
  const TFramePlan& next = s.Frame();
  EXPECT_FALSE(next.CopyAll);
  EXPECT_TRUE(next.RestoreOverlays());
  EXPECT_TRUE(next.CopyWrittenRuns());
  EXPECT_FALSE(next.RowsMove);
  EXPECT_EQ(next.Lag, 0);
  for (int32_t r = 0; r < kH; ++r) {
    const TRowPlan& row = next.Rows[size_t(r)];
    if (r < kWaterTop) {
      EXPECT_EQ(row.Kind, TRowKind::Land) << r;
      EXPECT_FALSE(Copies(row)) << r;
    } else if (row.Kind == TRowKind::Moving) {
      EXPECT_EQ(row.CopyFrom, 0) << r;
      EXPECT_EQ(row.CopyTo, kW) << r;
    } else {
      EXPECT_EQ(row.Kind, TRowKind::Straight) << r;
      EXPECT_FALSE(Copies(row)) << r;
    }
  }
}

// Rows of wave type 0 with jitter land in the rows above them: the copy of a row waits for the
// rows below it by the jitter, and the land beside rows written straight goes on whole.
TEST(FramePlan, RowsThatMoveIntoOthersSetTheLag) {
  TPlannedScene s({0, 0, 3}, true);
  s.Frame();
  const TFramePlan& plan = s.Frame();
  EXPECT_TRUE(plan.RowsMove);
  EXPECT_EQ(plan.Lag, 3);
  EXPECT_TRUE(plan.LandWhole());
  for (int32_t r = kWaterTop; r < kH; ++r) EXPECT_NE(plan.Rows[size_t(r)].Kind, TRowKind::Steady) << r;
  for (int32_t r = 0; r < kWaterTop; ++r) EXPECT_FALSE(Copies(plan.Rows[size_t(r)])) << r;
}

}  // namespace
}  // namespace lumi
