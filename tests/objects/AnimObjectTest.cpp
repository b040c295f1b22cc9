// Placement, motion and the show schedule of TAnimObject, under the simulated clock.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/ObjectTestSupport.hpp"
#include "platform/Numeric.hpp"

namespace lumi::test {
namespace {

// Drives objects built from key lists through a simulated clock and checks where they stand, how
// opaque they are and when they are displayed. A test gets its object from Make, prepares it with
// StartManual, notes the clock as t0 and then calls TickAt with rising offsets from t0. The
// offsets are absolute, so a loop passes i * 5 and not 5. Motion and schedule are read through
// Probe, which holds a reference and so sees the effect of the latest tick. One test calls Prepare
// itself, because it has to follow the random draws.
class AnimObjectTest : public SimClockTest {
 protected:
  // A bare object read from its section; the picture stays empty (size given by the caller).
  std::unique_ptr<TAnimObject> Make(const std::vector<std::string>& keys, int picW = 0, int picH = 0) {
    auto obj = std::make_unique<TAnimObject>();
    obj->LoadFromText(Section(0, keys));
    obj->PicWidth = picW;
    obj->PicHeight = picH;
    // The fade tests compare MasterAlpha with OpacityAlpha, so the picture starts out with the
    // alpha its Opacity key asks for.
    obj->Picture.MasterAlpha = obj->OpacityAlpha();
    return obj;
  }
  // Ticks at `ms` milliseconds after the object was prepared.
  void TickAt(TAnimObject& obj, uint32_t start, uint32_t ms) {
    // The clock and the argument get the same tick, so code that reads the clock and code that
    // uses the argument agree on the time.
    SimClock.SetTick(start + ms);
    obj.Tick(start + ms);
  }
};

TEST_F(AnimObjectTest, DisappearFadeFallsInWholePercentStepsFrom13To15Seconds) {
  auto obj = Make({"DisplayDurationType=1", "DisplayDurationSec=15", "DisappearEffect=1", "DisappearEffectDur=2",
                   "Redisplay=0"});
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  const uint32_t t0 = SimClock.TickCount();
  struct Case {
    uint32_t Ms;
    bool Displayed;
    uint8_t Alpha;
  };
  // The fade fills the last 2 of the 15 seconds, so the percentage left is (15000 - ms) / 20. At
  // 14970 that is 1.5, which rounds to the even 2 and gives alpha 5.1, stored as 5; at 14990 it is
  // 0.5, which rounds to 0 while the object still counts as displayed.
  const Case cases[] = {
      {5, true, 255},      {12995, true, 255},  {13000, true, 255},  {13020, true, 252},  // p 99 -> 252.45
      {14000, true, 128},                                                                    // p 50 -> 127.5 -> 128
      {14970, true, 5},                                                                      // p Round(1.5) = 2
      {14990, true, 0},                                                                      // p Round(0.5) = 0
      {15000, false, 0},
  };
  for (const auto& c : cases) {
    TickAt(*obj, t0, c.Ms);
    EXPECT_EQ(Probe(*obj).Displayed(), c.Displayed) << c.Ms;
    EXPECT_EQ(obj->Picture.MasterAlpha, c.Alpha) << c.Ms;
  }
  // With Redisplay=0 the end of the display leaves the finished mark in ShowStart instead of a
  // next start time.
  EXPECT_EQ(Probe(*obj).ShowStart(), kFinishedShowStart);
}

TEST_F(AnimObjectTest, AppearFadeRisesFromZeroToOpacity) {
  // The fade runs up to the object's own opacity, not to full alpha: with Opacity=7 the halfway
  // point is 35 percent and the end 70.
  for (int opacity : {10, 7}) {
    auto obj = Make({"AppearEffect=1", "AppearEffectDur=2", "Opacity=" + std::to_string(opacity)});
    StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
    const uint32_t t0 = SimClock.TickCount();
    TickAt(*obj, t0, 0);
    EXPECT_TRUE(Probe(*obj).Displayed());
    EXPECT_EQ(obj->Picture.MasterAlpha, 0);
    TickAt(*obj, t0, 1000);
    EXPECT_EQ(obj->Picture.MasterAlpha, opacity == 10 ? 128 : 89);  // p 50 (35): 127.5 -> 128, 89.25 -> 89
    TickAt(*obj, t0, 2000);
    EXPECT_EQ(obj->Picture.MasterAlpha, obj->OpacityAlpha());
    // Long after the fade the alpha has to rest at the opacity instead of climbing on with the
    // elapsed time.
    TickAt(*obj, t0, 60000);
    EXPECT_EQ(obj->Picture.MasterAlpha, obj->OpacityAlpha());
  }
}

// A fade of 0 seconds has no span to take a percentage of, so the alpha has to be full from the
// first tick up to the last one before hiding. Opacity 7 gives 255 * 0.7 = 178.5, rounded to the
// even 178.
TEST_F(AnimObjectTest, FadeOfNoLengthIsInstant) {
  auto obj = Make({"AppearEffect=1", "AppearEffectDur=0", "DisplayDurationType=1", "DisplayDurationSec=3",
                   "DisappearEffect=1", "DisappearEffectDur=0", "Opacity=7"});
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  const uint32_t t0 = SimClock.TickCount();
  TickAt(*obj, t0, 0);
  EXPECT_EQ(obj->Picture.MasterAlpha, 178);
  TickAt(*obj, t0, 2995);
  EXPECT_EQ(obj->Picture.MasterAlpha, 178);
  TickAt(*obj, t0, 3000);
  EXPECT_FALSE(Probe(*obj).Displayed());
}

TEST_F(AnimObjectTest, OpacityGivesMasterAlphaRoundedHalfToEven) {
  // One opacity step is 25.5 of alpha, so odd settings land on a half: 7 gives 178.5 and goes down
  // to 178, while 5 gives 127.5 and 1 gives 25.5, which go up to 128 and 26.
  const std::pair<int, int> cases[] = {{10, 255}, {7, 178}, {5, 128}, {1, 26}, {0, 0}};
  for (auto [opacity, alpha] : cases) {
    auto obj = Make({"Opacity=" + std::to_string(opacity)});
    EXPECT_EQ(obj->OpacityAlpha(), alpha) << opacity;
  }
}

TEST_F(AnimObjectTest, WaitsForDisplaySecThenShows) {
  auto obj = Make({"DisplaySec=3"});
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  const uint32_t t0 = SimClock.TickCount();
  // The last 5 ms step before the limit must still be hidden; the limit of 3000 ms itself already
  // counts as reached.
  TickAt(*obj, t0, 2995);
  EXPECT_FALSE(Probe(*obj).Displayed());
  TickAt(*obj, t0, 3000);
  EXPECT_TRUE(Probe(*obj).Displayed());
}

TEST_F(AnimObjectTest, FinishedObjectStaysHiddenUntilRestarted) {
  auto obj = Make({"DisplayDurationType=1", "DisplayDurationSec=1", "Redisplay=0"});
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  const uint32_t t0 = SimClock.TickCount();
  TickAt(*obj, t0, 1000);
  EXPECT_FALSE(Probe(*obj).Displayed());
  EXPECT_EQ(Probe(*obj).ShowStart(), kFinishedShowStart);
  // A finished object must not be taken for one whose next start time has passed, however late the
  // tick comes.
  for (uint32_t ms : {5000u, 60000u, 3600000u}) {
    TickAt(*obj, t0, ms);
    EXPECT_FALSE(Probe(*obj).Displayed()) << ms;
  }
  // Restarting puts a real start time in place of the finished mark, and the object shows at once,
  // without a further tick.
  obj->StartAnimation(SimClock.TickCount(), Random);
  EXPECT_TRUE(Probe(*obj).Displayed());
  EXPECT_NE(Probe(*obj).ShowStart(), kFinishedShowStart);
}

TEST_F(AnimObjectTest, RedisplayReturnsAfterDelayToTheStartPoint) {
  auto obj = Make({"DisplayDurationType=1", "DisplayDurationSec=1", "RedisplayDelay=2", "Motion=2",
                   "MotionSpeed=50", "PosLeft=300", "PosTop=200"});
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  const uint32_t t0 = SimClock.TickCount();
  // Small steps up to 995 ms let the object move away from its start point, so that the return to
  // 300, 200 below proves something.
  for (uint32_t ms = 5; ms < 1000; ms += 5) TickAt(*obj, t0, ms);
  EXPECT_TRUE(Probe(*obj).Displayed());
  EXPECT_NE(Probe(*obj).X(), 300.0);
  TickAt(*obj, t0, 1000);
  EXPECT_FALSE(Probe(*obj).Displayed());
  // The position is reset when the object is hidden, not when it shows again: this check runs 2
  // seconds before the redisplay.
  EXPECT_EQ(Probe(*obj).X(), 300.0);  // ResetPos
  EXPECT_EQ(Probe(*obj).Y(), 200.0);
  TickAt(*obj, t0, 2995);
  EXPECT_FALSE(Probe(*obj).Displayed());
  TickAt(*obj, t0, 3000);
  EXPECT_TRUE(Probe(*obj).Displayed());
}

TEST_F(AnimObjectTest, OutsideStartPositionUsesLeftMinusROnTheNearSide) {
  // Area 100..500 x 50..250 (custom rectangle, no picture): r below the centre gives Left - r.
  int nearSide = 0, farSide = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // The custom rectangle has its centre at (300, 150). For X, r = 150 lies on the near side and
    // gives 100 - 150 = -50, left of the area; r = 400 gives 2 * 500 - 400 = 600, as far beyond
    // the right edge as r lies before it.
    auto obj = Make({"MotionAreaType=1", "MoveAreaRectleft=100", "MoveAreaRecttop=50", "MoveAreaRectright=500",
                     "MoveAreaRectbottom=250", "PosLeftType=5", "PosTopType=5"});
    obj->SceneWidth = 800;
    obj->SceneHeight = 600;
    obj->FrameRect = TRect{0, 0, 800, 600};
    // Replay the draws Prepare makes after reseeding: limit, two ranges, then r for X and Y.
    TRandom replay(seed);
    // The same seed and the same tick as in the Prepare call below are needed to get the same
    // sequence, so the clock must not advance in between.
    replay.Randomize(SimClock.TickCount());
    // These three results are thrown away, but their number and order matter: a draw more or less
    // would shift the values taken for rx and ry.
    replay.Int(300);
    replay.Int(1000);
    replay.Int(1000);
    const int32_t rx = replay.Range(100, 500), ry = replay.Range(50, 250);
    TRandom random(seed);
    obj->Prepare(SimClock.TickCount(), random);
    EXPECT_EQ(Probe(*obj).StartX(), rx < 300 ? 100 - rx : 1000 - rx) << seed;
    EXPECT_EQ(Probe(*obj).StartY(), ry < 150 ? 50 - ry : 500 - ry) << seed;
    (rx < 300 ? nearSide : farSide)++;
  }
  // Shows that the 40 seeds reached both branches, as otherwise one of the two formulas could go
  // untested.
  EXPECT_GT(nearSide, 0);
  EXPECT_GT(farSide, 0);
}

TEST_F(AnimObjectTest, StartPositionTypes) {
  // Whole scene 800 x 600 with a 40 x 20 picture: Area = (20, 10, 780, 590).
  struct Case {
    int Type;
    int32_t X, Y;
  };
  // Type 0 takes PosLeft and PosTop, 1 the left and top edges of the area, 2 the right and bottom
  // ones and 3 the centre, (20 + 780) / 2 = 400 and (10 + 590) / 2 = 300. The unknown type 9 falls
  // back to the given position.
  const Case cases[] = {{0, 123, 77}, {1, 20, 10}, {2, 780, 590}, {3, 400, 300}, {9, 123, 77}};
  for (const auto& c : cases) {
    auto obj = Make({"PosLeft=123", "PosTop=77", "PosLeftType=" + std::to_string(c.Type),
                     "PosTopType=" + std::to_string(c.Type)},
                    40, 20);
    StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
    EXPECT_EQ(Probe(*obj).Area(), (TRect{20, 10, 780, 590}));
    EXPECT_EQ(Probe(*obj).X(), c.X) << c.Type;
    EXPECT_EQ(Probe(*obj).Y(), c.Y) << c.Type;
  }
  // Left and right edges that coincide leave type 4 an area of no width, and the start must still
  // be its one possible value, 50.
  auto empty = Make({"PosLeftType=4", "MotionAreaType=1", "MoveAreaRectleft=50", "MoveAreaRectright=50"});
  StartManual(*empty, Random, SimClock.TickCount(), 800, 600);
  EXPECT_EQ(Probe(*empty).StartX(), 50);
}

TEST_F(AnimObjectTest, UnrestrictedAreaReachesOutByHalfThePicture) {
  // Half the picture is 20 x 10. Right becomes 800 + 20 * 200 % = 840 and bottom 600 + 10 * 50 % =
  // 605, while left and top stay at -20 and -10 whatever the percentages.
  auto obj = Make({"RestrictArea=0", "WidthSize=200", "HeightSize=50"}, 40, 20);
  StartManual(*obj, Random, SimClock.TickCount(), 800, 600);
  // Left/top by the natural half size, right/bottom scaled by the size percentages.
  EXPECT_EQ(Probe(*obj).Area(), (TRect{-20, -10, 840, 605}));
}

TEST_F(AnimObjectTest, HorizontalWrapMovesRightForEver) {
  auto obj = Make({"Motion=5", "InitialDir=2", "MotionSpeed=100", "PosLeftType=1", "PosTop=50"});
  StartManual(*obj, Random, SimClock.TickCount(), 200, 100);
  const uint32_t t0 = SimClock.TickCount();
  double last = Probe(*obj).X();
  int wraps = 0;
  for (uint32_t i = 1; i <= 2000; ++i) {
    TickAt(*obj, t0, i * 5);
    // The object travels right, so a smaller X than at the tick before can only be a wrap.
    if (Probe(*obj).X() < last) {
      // Only at the right edge, to continue from the left one.
      EXPECT_GT(last, 180.0) << i;
      EXPECT_LT(Probe(*obj).X(), 20.0) << i;
      ++wraps;
    }
    EXPECT_GE(Probe(*obj).X(), -10.0);
    EXPECT_LE(Probe(*obj).X(), 210.0);
    EXPECT_EQ(Probe(*obj).Y(), 50.0);
    last = Probe(*obj).X();
  }
  EXPECT_GE(wraps, 5);
}

TEST_F(AnimObjectTest, BounceAlongOneAxisKeepsTheOther) {
  for (int motion : {3, 4}) {
    auto obj = Make({"Motion=" + std::to_string(motion), "MotionSpeed=100", "PosLeft=100", "PosTop=60"});
    StartManual(*obj, Random, SimClock.TickCount(), 200, 100);
    const uint32_t t0 = SimClock.TickCount();
    // Records that the free axis changed at all; without it an object standing still would pass
    // the checks on the fixed axis.
    bool moved = false;
    for (uint32_t i = 1; i <= 500; ++i) {
      TickAt(*obj, t0, i * 5);
      if (motion == 3) {
        EXPECT_EQ(Probe(*obj).Y(), 60.0);
        moved |= Probe(*obj).X() != 100.0;
        EXPECT_GT(Probe(*obj).X(), -10.0);
        EXPECT_LT(Probe(*obj).X(), 210.0);
      } else {
        EXPECT_EQ(Probe(*obj).X(), 100.0);
        moved |= Probe(*obj).Y() != 60.0;
      }
    }
    EXPECT_TRUE(moved) << motion;
  }
}

TEST_F(AnimObjectTest, CircleStartsAtBottomCentreAndTurnsClockwise) {
  // Area 0..400 x 0..200 (no picture): centre (200, 100), radii 200 and 100.
  auto obj = Make({"Motion=7", "MotionSpeed=10"});
  StartManual(*obj, Random, SimClock.TickCount(), 400, 200);
  const uint32_t t0 = SimClock.TickCount();
  // One step of 0.1 degree from the bottom point (200, 200) moves X by about 0.35 to the left but
  // Y by only about 0.00015 up, hence the two different tolerances.
  TickAt(*obj, t0, 5);
  EXPECT_LT(Probe(*obj).X(), 200.0);
  EXPECT_NEAR(Probe(*obj).X(), 200.0, 1.0);
  EXPECT_LT(Probe(*obj).Y(), 200.0);
  EXPECT_NEAR(Probe(*obj).Y(), 200.0, 0.01);
  // 0.1 degree per step: a quarter turn after 900 steps puts it at the left end.
  for (uint32_t i = 2; i <= 900; ++i) TickAt(*obj, t0, i * 5);
  EXPECT_NEAR(Probe(*obj).X(), 0.0, 1e-6);
  EXPECT_NEAR(Probe(*obj).Y(), 100.0, 1e-6);
}

TEST_F(AnimObjectTest, FacingFollowsHorizontalTravel) {
  auto obj = Make({"Motion=3", "ObjFacing=1", "DirFlip=1", "MotionSpeed=100", "PosLeft=100", "PosTop=50"}, 10, 10);
  StartManual(*obj, Random, SimClock.TickCount(), 200, 100);
  const uint32_t t0 = SimClock.TickCount();
  int left = 0, right = 0;
  for (uint32_t i = 1; i <= 600; ++i) {
    // Direction is judged by the whole-pixel screen position. A tick that moves the object by less
    // than a pixel leaves it unchanged, and then the flip has to stay as it was.
    const int32_t before = obj->ScreenLeft();
    const bool wasFlipped = Probe(*obj).Flipped();
    TickAt(*obj, t0, i * 5);
    const int32_t after = obj->ScreenLeft();
    if (after < before) {
      EXPECT_TRUE(Probe(*obj).Flipped()) << i;
      ++left;
    } else if (after > before) {
      EXPECT_FALSE(Probe(*obj).Flipped()) << i;
      ++right;
    } else {
      EXPECT_EQ(Probe(*obj).Flipped(), wasFlipped) << i;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(AnimObjectTest, DurationType2ShowsUntilRestartWhenAreaStaysInside) {
  // The 20 x 20 picture is kept inside the 200 x 100 scene, so it cannot leave and end its
  // display; 4000 ticks cover 20 seconds.
  auto obj = Make({"Motion=2", "DisplayDurationType=2"}, 20, 20);
  StartManual(*obj, Random, SimClock.TickCount(), 200, 100);
  const uint32_t t0 = SimClock.TickCount();
  for (uint32_t i = 1; i <= 4000; ++i) TickAt(*obj, t0, i * 5);
  EXPECT_TRUE(Probe(*obj).Displayed());
}

TEST_F(AnimObjectTest, LeavesThroughAllowedSideOnly) {
  // Unrestricted area over the whole scene reaches past the border, so a bounce can leave.
  for (const char* sides : {"L", ""}) {
    // The object starts near the left border and heads left. With "L" it may leave there and is
    // hidden, and Redisplay=0 keeps it hidden until the check; with no side allowed it has to turn
    // back and stay displayed.
    auto obj = Make({"Motion=3", "InitialDir=1", "DisplayDurationType=2", "RestrictArea=0", "MotionSpeed=100",
                     "PosLeft=30", "PosTop=50", "Redisplay=0", std::string("OffScreenOpt=") + sides},
                    20, 20);
    StartManual(*obj, Random, SimClock.TickCount(), 200, 100);
    const uint32_t t0 = SimClock.TickCount();
    for (uint32_t i = 1; i <= 100; ++i) TickAt(*obj, t0, i * 5);
    EXPECT_EQ(Probe(*obj).Displayed(), std::string(sides).empty()) << sides;
  }
}

TEST_F(AnimObjectTest, ViewIsTheScaledRectangle) {
  auto obj = Make({"PosLeft=100", "PosTop=50", "WidthSize=150"}, 40, 20);
  // View reports an object without a picture as not displayed, so a real bitmap is needed besides
  // the size given to Make.
  obj->Picture.SetSize(40, 20, 0xFF112233);
  StartManual(*obj, Random, SimClock.TickCount(), 400, 200, 800, 300);  // scale 2 x 1.5
  const TObjectView v = obj->View();
  EXPECT_TRUE(v.Displayed);
  // Only the natural half width of 20 is taken off, not the half of the enlarged width, so
  // WidthSize=150 makes the rectangle grow to the right.
  EXPECT_EQ(v.Left, 160);   // (100 - 20) * 2
  EXPECT_EQ(v.Top, 60);     // (50 - 10) * 1.5
  EXPECT_EQ(v.Right, 280);  // 160 + 40 * 2 * 1.5
  EXPECT_EQ(v.Bottom, 90);  // 60 + 20 * 1.5
  EXPECT_EQ(v.Alpha, 255);
  auto none = Make({});
  StartManual(*none, Random, SimClock.TickCount(), 400, 200);
  EXPECT_FALSE(none->View().Displayed);  // no picture
}

TEST_F(AnimObjectTest, ExtremeSettingsStayWellDefined) {
  // Any 32-bit value may come from a scene file; sums wrap and products saturate, never overflow.
  for (int motion = 0; motion <= 9; ++motion) {
    for (const char* v : {"2147483647", "-2147483648"}) {
      const std::string n = v;
      auto obj = Make({"Motion=" + std::to_string(motion), "MotionSpeed=" + n, "WidthSize=" + n, "HeightSize=" + n,
                       "PosLeft=" + n, "PosTop=" + n, "PosLeftType=5", "PosTopType=3", "MotionAreaType=1",
                       "MoveAreaRectleft=-2147483648", "MoveAreaRectright=2147483647", "RestrictArea=0",
                       "Opacity=" + n, "AppearEffect=1", "AppearEffectDur=" + n, "DisplayDurationType=1",
                       "DisplayDurationSec=" + n, "DisappearEffect=1", "DisappearEffectDur=1"},
                      16384, 16384);
      // PicWidth and PicHeight say 16384 while the bitmap has a single pixel, so the arithmetic
      // meets large sizes without a bitmap that big.
      obj->Picture.SetSize(1, 1);
      StartManual(*obj, Random, SimClock.TickCount(), 2147483647, 1, 2147483647, 2147483647);
      const uint32_t t0 = SimClock.TickCount();
      for (uint32_t i = 1; i <= 20; ++i) TickAt(*obj, t0, i * 5);
      // 2147483647 * 10 is ten below a multiple of 2^32 and wraps to -10; -2147483648 * 10 is a
      // multiple of 2^32 and wraps to 0.
      EXPECT_EQ(Probe(*obj).Speed(), n == "2147483647" ? -10 : 0);  // MotionSpeed * 10 in 32 bits
      // Saving must write the value as it was read, not the wrapped product used for moving.
      EXPECT_NE(obj->SaveToText().find("MotionSpeed=" + n), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lumi::test
