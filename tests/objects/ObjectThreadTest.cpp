// Worker threads of the objects and the GIF timing thread: start, pause between ticks, restart,
// destruction while running and without ever starting. Run under ThreadSanitizer in CI.
// The workers run for real on the system clock; the tests wait for events they cause (with a
// generous bound against a hang), never for a length of time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "objects/GifPlayer.hpp"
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

TEST(GifObjectThread, TimingThreadPlaysAndStops) {
  TempDir dir;
  const std::string path = dir.File("a.gif");
  WriteFile(path, MakeGif(2, 2, {0xFF0000, 0x00FF00},
                          {SolidFrame(0, 0, 2, 2, 0, 3), SolidFrame(0, 0, 2, 2, 1, 3)}, 0));
  auto list = std::make_unique<TAnimObjects>();
  list->LoadFromText(Section(0, {"ObjType=GIF", "Filename=" + path, "AnimSpeed=28"}));
  auto& gif = static_cast<TGifObject&>(*list->Items[0]);
  gif.SceneWidth = gif.SceneHeight = 100;
  gif.FrameRect = TRect{0, 0, 100, 100};
  gif.StartAnimation();
  EXPECT_TRUE(gif.Painting);
  // Frames are drawn only here, on this (the rendering) thread.
  EXPECT_TRUE(WaitFor([&] {
    gif.SyncPicture();
    return gif.Picture.Pixel(0, 0) == 0xFF00FF00;
  }));
  // Held, the timing thread counts no more frames; let go, it catches up with the clock.
  gif.HoldAnimation(true);
  const uint64_t held = gif.Painter->DueSteps();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // several frame times; none may fall due
  EXPECT_EQ(gif.Painter->DueSteps(), held);
  gif.HoldAnimation(false);
  EXPECT_TRUE(WaitFor([&] { return gif.Painter->DueSteps() > held; }));
  gif.StopAnimation();
  EXPECT_FALSE(gif.Painting);
  gif.StartAnimation();
  EXPECT_TRUE(gif.Painting);
  list.reset();
}

}  // namespace
}  // namespace lumi::test
