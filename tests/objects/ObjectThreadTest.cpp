// The objects' ticker thread and the GIF's clock: start, pause between ticks, restart,
// destruction while running and without ever starting. Run under ThreadSanitizer in CI.
// The workers run for real on the system clock; the tests wait for events they cause (with a
// generous bound against a hang), never for a length of time. The ticker's drive and the GIF's
// clock are decided on the simulated clock; only the check that the worker stays asleep gives it
// a moment of real time to show that it would not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "objects/GifPlayer.hpp"
#include "objects/ObjectTicker.hpp"
#include "objects/ObjectTestSupport.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

template <class Pred>
bool WaitFor(Pred pred) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

class ObjectThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WritePngFile(Picture, TBitmap32(8, 8, 0xFFFF0000))); }
  std::string Text(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += Section(i, {"ObjType=IMG", "Filename=" + Picture, "Motion=9", "MotionSpeed=100"});
    return text;
  }
  static void Start(TAnimObject& obj) {
    obj.SceneWidth = obj.SceneHeight = 400;
    obj.FrameRect = TRect{0, 0, 400, 400};
    obj.StartAnimation();
  }
  // Jitter moves the object on almost every tick, so a changed view proves the worker ran.
  static bool Moves(TAnimObject& obj) {
    const TObjectView first = obj.View();
    return WaitFor([&] {
      const TObjectView v = obj.View();
      return v.Left != first.Left || v.Top != first.Top;
    });
  }
  TempDir Dir;
  std::string Picture = Dir.File("p.png");
};

TEST_F(ObjectThreadTest, StartPauseRestart) {
  TAnimObjects list;
  list.LoadFromText(Text(2));
  ASSERT_EQ(list.Items.size(), 2u);
  for (auto& obj : list.Items) Start(*obj);
  for (auto& obj : list.Items) {
    EXPECT_TRUE(Probe(*obj).Running());
    EXPECT_TRUE(Moves(*obj));
  }
  TAnimObject& obj = *list.Items[0];
  obj.StopAnimation();
  EXPECT_FALSE(Probe(obj).Running());
  // Paused between ticks: the state no longer changes.
  const int32_t steps = Probe(obj).StepCount();
  const double x = Probe(obj).X();
  std::this_thread::yield();
  EXPECT_EQ(Probe(obj).StepCount(), steps);
  EXPECT_EQ(Probe(obj).X(), x);
  Start(obj);  // restart: prepared again from step 0, then running
  EXPECT_TRUE(Moves(obj));
}

// Held while no screen shows the scene: the worker ticks no more but the object stays started,
// and it moves again once let go. Holding an object that never started starts nothing.
TEST_F(ObjectThreadTest, HoldStopsTheTicksAndLettingGoResumesThem) {
  TAnimObjects list;
  list.LoadFromText(Text(2));
  TAnimObject& held = *list.Items[0];
  TAnimObject& idle = *list.Items[1];
  Start(held);
  ASSERT_TRUE(Moves(held));
  held.HoldAnimation(true);
  const int32_t steps = Probe(held).StepCount();
  std::this_thread::yield();
  EXPECT_EQ(Probe(held).StepCount(), steps);
  EXPECT_TRUE(Probe(held).Running());
  held.HoldAnimation(false);
  EXPECT_TRUE(Moves(held));

  idle.HoldAnimation(false);
  EXPECT_FALSE(Probe(idle).Running());
  EXPECT_EQ(Probe(idle).StepCount(), 0);
}

TEST_F(ObjectThreadTest, DestroyWhileRunning) {
  auto list = std::make_unique<TAnimObjects>();
  list->LoadFromText(Text(3));
  for (auto& obj : list->Items) Start(*obj);
  EXPECT_TRUE(Moves(*list->Items[2]));
  list.reset();  // each worker is ended and joined before its pictures go
  SUCCEED();
}

TEST_F(ObjectThreadTest, DestroyNeverStarted) {
  TAnimObjects list;
  list.LoadFromText(Text(3));
  for (auto& obj : list.Items) EXPECT_FALSE(Probe(*obj).WorkerStarted());
  list.LoadFromText(Text(1));  // frees the first set
  EXPECT_EQ(Probe(*list.Items[0]).StepCount(), 0);
  list.Clear();
  EXPECT_EQ(list.Items.size(), 0u);
}

TEST_F(ObjectThreadTest, PausedWorkerCanBeTerminated) {
  TAnimObjects list;
  list.LoadFromText(Text(1));
  Start(*list.Items[0]);
  EXPECT_TRUE(Moves(*list.Items[0]));
  list.Items[0]->StopAnimation();
  list.Clear();
  EXPECT_EQ(list.Items.size(), 0u);
}

// While frames come, the drawing thread takes every round due by the program clock and the
// worker sleeps; once nothing drives for longer than the grace, the worker takes the rounds
// again. Decided on the simulated clock: only the test moves time.
class TickerDriveTest : public SimClockTest {};

TEST_F(TickerDriveTest, FramesTakeTheDueRoundsAndTheWorkerResumesWhenTheyStop) {
  TObjectTicker& ticker = TObjectTicker::Instance();
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<int> driven{0}, worked{0};
  int key = 0;
  ticker.Start(&key, [&] { (std::this_thread::get_id() == self ? driven : worked).fetch_add(1); });
  ticker.Drive();  // from here on the worker leaves the rounds to this thread
  const int workedBefore = worked.load();
  const int drivenBefore = driven.load();
  for (int frame = 0; frame < 20; ++frame) {
    SimClock.Advance(30);  // under the grace: six rounds fall due per frame
    // Time for a worker that would take due rounds to do so.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ticker.Drive();
  }
  EXPECT_EQ(driven.load() - drivenBefore, 20 * 6);
  EXPECT_EQ(worked.load(), workedBefore);

  // A frame late by most of the grace catches up every round it missed.
  SimClock.Advance(TObjectTicker::kDriveGraceMs - 1);
  ticker.Drive();
  EXPECT_EQ(driven.load() - drivenBefore, 20 * 6 + int((TObjectTicker::kDriveGraceMs - 1) / TObjectTicker::kRoundPeriodMs));

  SimClock.Advance(TObjectTicker::kDriveGraceMs);
  EXPECT_TRUE(WaitFor([&] { return worked.load() > workedBefore; }));
  ticker.Stop(&key);
  const int afterStop = driven.load() + worked.load();
  SimClock.Advance(100);
  ticker.Drive();  // nothing runs: the object stopped
  EXPECT_EQ(driven.load() + worked.load(), afterStop);
}

// A playing GIF needs no thread: each draw counts the frames due by the program clock. Frames
// of 3 units at 200 % fall due every 18 ms.
class GifClockTest : public SimClockTest {};

TEST_F(GifClockTest, DrawsTheFramesDueByTheClockAndCountsNoneWhileHeld) {
  TempDir dir;
  const std::string path = dir.File("a.gif");
  WriteFile(path, MakeGif(2, 2, {0xFF0000, 0x00FF00},
                          {SolidFrame(0, 0, 2, 2, 0, 3), SolidFrame(0, 0, 2, 2, 1, 3)}, 0));
  auto list = std::make_unique<TAnimObjects>();
  list->LoadFromText(Section(0, {"ObjType=GIF", "Filename=" + path, "AnimSpeed=12"}));
  auto& gif = static_cast<TGifObject&>(*list->Items[0]);
  gif.SceneWidth = gif.SceneHeight = 100;
  gif.FrameRect = TRect{0, 0, 100, 100};
  gif.StartAnimation();
  ASSERT_TRUE(gif.Painting);
  const auto shows = [&](TColor32 c) {
    gif.SyncPicture();
    return gif.Picture.Pixel(0, 0) == c;
  };
  EXPECT_TRUE(shows(0xFFFF0000));
  SimClock.Advance(17);
  EXPECT_TRUE(shows(0xFFFF0000));
  SimClock.Advance(1);
  EXPECT_TRUE(shows(0xFF00FF00));
  EXPECT_EQ(gif.Painter->DueSteps(), 1u);

  // Held, no frame falls due however long it is held; let go, it catches up with the clock.
  gif.HoldAnimation(true);
  SimClock.Advance(18 * 3);
  EXPECT_TRUE(shows(0xFF00FF00));
  EXPECT_EQ(gif.Painter->DueSteps(), 1u);
  gif.HoldAnimation(false);
  EXPECT_TRUE(shows(0xFFFF0000));
  EXPECT_EQ(gif.Painter->DueSteps(), 4u);

  gif.StopAnimation();
  EXPECT_FALSE(gif.Painting);
  gif.StartAnimation();
  EXPECT_TRUE(gif.Painting);
  list.reset();
}

}  // namespace
}  // namespace lumi::test
