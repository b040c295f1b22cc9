// The objects' time: rounds every 5 ms of the play's clock at each round's own time, taken only
// when a frame asks, a bounded catch-up after a gap, and the GIFs' frames counted to the frame's
// time.
#include <gtest/gtest.h>

#include <memory>

#include "objects/GifPlayer.hpp"
#include "objects/ObjectDriver.hpp"
#include "objects/ObjectTestSupport.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

class ObjectDriverTest : public SimClockTest {
 protected:
  void SetUp() override {
    SimClockTest::SetUp();
    ASSERT_TRUE(WritePngFile(Picture, TBitmap32(8, 8, 0xFFFF0000)));
    // Shown at once, jittering: every round is a step of the motion.
    Objects.LoadFromText(Section(0, {"ObjType=IMG", "Filename=" + Picture, "Motion=9", "MotionSpeed=100"}) +
                         Section(1, {"ObjType=IMG", "Filename=" + Picture, "Motion=9", "MotionSpeed=100"}));
    ASSERT_EQ(Objects.Items.size(), 2u);
    Start = SimClock.TickCount();
    for (auto& obj : Objects.Items) StartManual(*obj, Random, Start, 400, 400);
    Driver.Start(Start);
  }
  int32_t Steps(size_t i) const { return Probe(*Objects.Items[i]).StepCount(); }

  TempDir Dir;
  std::string Picture = Dir.File("p.png");
  TAnimObjects Objects;
  TObjectDriver Driver;
  uint32_t Start = 0;
};

TEST_F(ObjectDriverTest, EveryObjectStepsOnceEveryFiveMillisecondsOfTheFramesTime) {
  const struct {
    uint32_t At;  // ms after the start
    int32_t Steps;
  } frames[] = {{0, 0}, {4, 0}, {5, 1}, {32, 6}, {33, 6}, {35, 7}, {64, 12}, {200, 40}};
  for (const auto& f : frames) {
    Driver.AdvanceTo(Objects, Start + f.At);
    EXPECT_EQ(Steps(0), f.Steps) << f.At;
    EXPECT_EQ(Steps(1), f.Steps) << f.At;
  }
}

TEST_F(ObjectDriverTest, AfterALongGapTheRoundsGoOnFromTheFramesTime) {
  Driver.AdvanceTo(Objects, Start + 100);
  ASSERT_EQ(Steps(0), 20);
  // Ten seconds without a frame: no step in between, then at most the catch-up's rounds.
  Driver.AdvanceTo(Objects, Start + 10100);
  EXPECT_EQ(Steps(0), 20 + int32_t(TObjectDriver::kMaxCatchUpRounds));
  Driver.AdvanceTo(Objects, Start + 10105);
  EXPECT_EQ(Steps(0), 21 + int32_t(TObjectDriver::kMaxCatchUpRounds));
  // A driver told to take every round (a simulated clock) catches all of them up.
  Driver.AdvanceTo(Objects, Start + 20105, 0);
  EXPECT_EQ(Steps(0), 2021 + int32_t(TObjectDriver::kMaxCatchUpRounds));
}

TEST_F(ObjectDriverTest, AGifShowsTheFramesDueByTheFramesTimeAndCatchesUpAfterAGap) {
  TempDir dir;
  const std::string path = dir.File("a.gif");
  WriteFile(path, MakeGif(2, 2, {0xFF0000, 0x00FF00},
                          {SolidFrame(0, 0, 2, 2, 0, 3), SolidFrame(0, 0, 2, 2, 1, 3)}, 0));
  TAnimObjects list;
  list.LoadFromText(Section(0, {"ObjType=GIF", "Filename=" + path, "AnimSpeed=12"}));
  auto& gif = static_cast<TGifObject&>(*list.Items[0]);
  StartManual(gif, Random, Start, 100, 100);
  ASSERT_TRUE(gif.Painting);
  TObjectDriver driver;
  driver.Start(Start);
  const auto shows = [&](uint32_t at, TColor32 c) {
    driver.AdvanceTo(list, Start + at);
    gif.SyncPicture();
    return gif.Picture.Pixel(0, 0) == c;
  };
  // 3 units of 12 ms at 200 %: 18 ms a frame.
  EXPECT_TRUE(shows(0, 0xFFFF0000));
  EXPECT_TRUE(shows(17, 0xFFFF0000));
  EXPECT_TRUE(shows(18, 0xFF00FF00));
  EXPECT_EQ(gif.Painter->DueSteps(), 1u);
  // No frame for a while: nothing is counted until the next one, which catches up at once.
  SimClock.Advance(1000);
  EXPECT_EQ(gif.Painter->DueSteps(), 1u);
  EXPECT_TRUE(shows(18 + 18 * 3, 0xFFFF0000));
  EXPECT_EQ(gif.Painter->DueSteps(), 4u);

  gif.StopAnimation();
  EXPECT_FALSE(gif.Painting);
  StartManual(gif, Random, Start, 100, 100);
  EXPECT_TRUE(gif.Painting);
}

}  // namespace
}  // namespace lumi::test
