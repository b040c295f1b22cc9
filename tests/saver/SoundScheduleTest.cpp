/*
 * Checks when a sound schedule says a slot should start, by asking it at steps of a simulated
 * clock. A test adds sounds with the current tick, which arms them, then calls Check with later
 * ticks and compares the answers. The slot number is the order of adding. No sound is played: the
 * answer None, Once or Looping is all that is looked at.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.hpp"
#include "platform/Random.hpp"
#include "saver/SoundSchedule.hpp"

namespace lumi {
namespace {

using TStart = TSoundSchedule::TStart;

class SoundSchedule : public ::testing::Test {
 protected:
  TSimulatedClock SimClock{100000};

  // The ticks (milliseconds after arming) at which slot 0 starts, checked every `stepMs` for
  // `totalMs`.
  std::vector<uint32_t> Starts(TSoundSchedule& schedule, uint32_t stepMs, uint32_t totalMs, TStart kind = TStart::Once) {
    std::vector<uint32_t> at;
    // Times are differences of unsigned ticks, so they stay right when the count wraps past zero
    // between arming and a start.
    const uint32_t from = SimClock.TickCount();
    // Both ends are checked: the first question comes at the tick of arming, the last at totalMs.
    // The clock is left one step beyond that.
    for (uint32_t t = 0; t <= totalMs; t += stepMs) {
      const TStart start = schedule.Check(0, SimClock.TickCount());
      if (start != TStart::None) {
        // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(start, kind) << "at " << t;
        at.push_back(SimClock.TickCount() - from);
      }
      SimClock.Advance(stepMs);
    }
    return at;
  }
};

TEST_F(SoundSchedule, EachPlayModeStartsOnItsOwnTime) {
  struct Case {
    const char* what;
    TSoundRec sound;
    uint32_t stepMs, totalMs;
    TStart kind;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"a loop starts once, at once", {"s.wav", 0, 7, 9}, 100, 20000, TStart::Looping, {0}},
      {"a fixed interval counts whole seconds from the show and from each start",
       {"s.wav", 2, 2, 0}, 250, 7000, TStart::Once, {2000, 4000, 6000}},
      {"a fixed interval of none starts every time it is asked", {"s.wav", 2, 0, 0}, 32, 128, TStart::Once,
       {0, 32, 64, 96, 128}},
      {"equal random bounds start every five seconds", {"s.wav", 1, 5, 5}, 500, 16000, TStart::Once,
       {5000, 10000, 15000}},
      {"another play mode never starts", {"s.wav", 3, 0, 0}, 100, 5000, TStart::Once, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a new schedule but the clock runs on from the case before, so arming takes the
    // current tick and Starts measures from there.
    TSoundSchedule schedule;
    schedule.Add(c.sound, true, SimClock.TickCount());
    EXPECT_EQ(Starts(schedule, c.stepMs, c.totalMs, c.kind), c.starts);
  }
}

TEST_F(SoundSchedule, RandomDelaysStayInsideTheirBoundsAndAreDrawnAnew) {
  // Bounds either way round: from the smaller up to, but not including, the larger.
  for (const TSoundRec& sound : {TSoundRec{"s.wav", 1, 2, 6}, TSoundRec{"s.wav", 1, 6, 2}}) {
    TSoundSchedule schedule;
    schedule.Add(sound, true, SimClock.TickCount());
    const std::vector<uint32_t> at = Starts(schedule, 1000, 200000);
    // With no gap over 5 seconds, 200 seconds hold at least 40 starts, so this limit does not
    // depend on the numbers drawn.
    ASSERT_GT(at.size(), 30u);
    std::vector<uint32_t> gaps;
    // Zero stands for the moment of arming, so the first delay is held to the same bounds as the
    // later ones.
    uint32_t last = 0;
    for (uint32_t t : at) {
      gaps.push_back(t - last);
      last = t;
    }
    for (uint32_t gap : gaps) {
      // Bounds of 2 and 6 allow delays of 2, 3, 4 or 5 seconds; 6 itself is left out.
      EXPECT_GE(gap, 2000u);
      EXPECT_LE(gap, 5000u);
    }
    // Each start draws a new delay: more than one length turns up.
    EXPECT_NE(std::count(gaps.begin(), gaps.end(), gaps.front()), std::ptrdiff_t(gaps.size()));
  }
}

TEST_F(SoundSchedule, TheTickCountWrapsUnderAWaitingSlot) {
  // The tick is 0 again after 1000 ms, so the start due 3000 ms after arming falls at tick 2000, a
  // smaller number than the one it was armed with.
  SimClock.SetTick(0xFFFFFFFFu - 999);  // a second before the wrap
  TSoundSchedule schedule;
  schedule.Add({"s.wav", 2, 3, 0}, true, SimClock.TickCount());
  EXPECT_EQ(Starts(schedule, 100, 7000), (std::vector<uint32_t>{3000, 6000}));
}

TEST_F(SoundSchedule, SlotsWithoutTheirSoundNeverStartAndTheRestKeepTheirPlaces) {
  TSoundSchedule schedule;
  {
    // The records go; the schedule keeps what it needs of them.
    std::vector<TSoundRec> sounds = {{"a.wav", 0, 0, 0}, {"gone.wav", 2, 0, 0}, {"c.wav", 2, 0, 0}};
    schedule.Add(sounds[0], true, SimClock.TickCount());
    // False marks the sound as not loaded. It still takes slot 1, which keeps c.wav at 2. Its
    // interval of 0 would otherwise start it at every check, so None below can only come from the
    // flag.
    schedule.Add(sounds[1], false, SimClock.TickCount());
    schedule.Add(sounds[2], true, SimClock.TickCount());
  }
  // An ASSERT, because the checks below ask for slots 0 to 2 and mean nothing if one is not there.
  ASSERT_EQ(schedule.Count(), 3);
  EXPECT_FALSE(schedule.Loaded(1));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(schedule.Check(0, SimClock.TickCount()), frame == 0 ? TStart::Looping : TStart::None);
    EXPECT_EQ(schedule.Check(1, SimClock.TickCount()), TStart::None);
    EXPECT_EQ(schedule.Check(2, SimClock.TickCount()), TStart::Once);
    SimClock.Advance(32);
  }
}

}  // namespace
}  // namespace lumi
