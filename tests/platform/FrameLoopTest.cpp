// The one frame loop of every window host, over a scripted window system: frames only when due
// and wanted, waits only for what is left of the period, events first, and every way a run ends.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/FrameLoop.hpp"

namespace lumi {
namespace {

// A window system whose time moves only while the loop waits (or a frame says it took time).
class TScriptedHost final : public IEventWait {
 public:
  uint32_t Now = 1000;
  bool Wanted = true;
  bool Gone = false;
  bool CloseAsked = false;
  std::vector<uint32_t> Waits;
  std::function<void()> OnWait;  // an event that comes while the loop waits

  bool HandleEvents(uint32_t timeoutMs) override {
    if (timeoutMs > 0) {
      Waits.push_back(timeoutMs);
      Now += timeoutMs;
      if (OnWait) OnWait();
    }
    return !Gone;
  }
  bool TakeCloseRequest() override { return std::exchange(CloseAsked, false); }
  bool WantsFrame() override { return Wanted; }
  uint32_t NowMs() override { return Now; }
};

class TCountingForm final : public TFormEvents {
 public:
  explicit TCountingForm(TScriptedHost& host) : Host(host) {}
  std::vector<uint32_t> Frames;  // the host's time at each frame step
  bool AllowClose = true;
  int CloseQueries = 0, Closes = 0, Notifications = 0;
  std::function<void()> OnFrame;

  void FormMouseMove(int32_t, int32_t) override {}
  void FormMouseDown() override {}
  void FormKeyDown() override {}
  bool FormCloseQuery() override {
    ++CloseQueries;
    return AllowClose;
  }
  void FormClose() override { ++Closes; }
  void FormResize() override {}
  void FormDestroy() override {}
  uint32_t FrameStep() override {
    Frames.push_back(Host.Now);
    if (OnFrame) OnFrame();
    return 32;
  }
  void DispatchNotifications() override { ++Notifications; }

 private:
  TScriptedHost& Host;
};

TEST(FrameLoop, FramesComeEveryPeriodAndOnlyWhileTheWindowWantsThem) {
  TScriptedHost host;
  TCountingForm form(host);
  std::atomic<bool> stop{false};
  form.OnFrame = [&] {
    if (form.Frames.size() == 3) host.Wanted = false;  // every output switched off
  };
  host.OnWait = [&] {
    if (host.Now >= 1500) host.Wanted = true;  // back on
    if (form.Frames.size() == 5) stop = true;
  };
  RunFrameLoop(form, host, &stop);
  ASSERT_EQ(form.Frames.size(), 5u);
  EXPECT_EQ(form.Frames[0], 1000u);
  EXPECT_EQ(form.Frames[1], 1032u);
  EXPECT_EQ(form.Frames[2], 1064u);
  // Without frames wanted the loop waits in steps of kIdleWaitMs, then goes on at once.
  EXPECT_GE(form.Frames[3], 1500u);
  EXPECT_LT(form.Frames[3], 1500u + kIdleWaitMs);
  EXPECT_EQ(form.Frames[4], form.Frames[3] + 32);
  for (uint32_t w : host.Waits) EXPECT_LE(w, kIdleWaitMs);
  EXPECT_EQ(form.Closes, 1);
  EXPECT_GT(form.Notifications, 5);
}

TEST(FrameLoop, EachWayOfEndingClosesTheFormOnce) {
  const struct {
    const char* Name;
    std::function<void(TScriptedHost&, std::atomic<bool>&)> End;
  } cases[] = {
      {"stop flag", [](TScriptedHost&, std::atomic<bool>& stop) { stop = true; }},
      {"close request", [](TScriptedHost& h, std::atomic<bool>&) { h.CloseAsked = true; }},
      {"window system gone", [](TScriptedHost& h, std::atomic<bool>&) { h.Gone = true; }},
  };
  for (const auto& c : cases) {
    TScriptedHost host;
    TCountingForm form(host);
    std::atomic<bool> stop{false};
    form.OnFrame = [&] {
      if (form.Frames.size() == 2) c.End(host, stop);
    };
    RunFrameLoop(form, host, &stop);
    EXPECT_EQ(form.Frames.size(), 2u) << c.Name;
    EXPECT_EQ(form.Closes, 1) << c.Name;
  }
}

TEST(FrameLoop, AFormThatRefusesTheCloseGoesOnPlaying) {
  TScriptedHost host;
  TCountingForm form(host);
  form.AllowClose = false;
  std::atomic<bool> stop{false};
  form.OnFrame = [&] {
    if (form.Frames.size() == 2) host.CloseAsked = true;
    if (form.Frames.size() == 4) {
      form.AllowClose = true;
      stop = true;
    }
  };
  RunFrameLoop(form, host, &stop);
  EXPECT_EQ(form.Frames.size(), 4u);
  EXPECT_EQ(form.CloseQueries, 2);
  EXPECT_EQ(form.Closes, 1);
}

TEST(FrameLoop, ALongFrameIsFollowedAtOnceAndAShortOneWaitsForTheRest) {
  TScriptedHost host;
  TCountingForm form(host);
  std::atomic<bool> stop{false};
  const uint32_t costs[] = {50, 5, 0};
  form.OnFrame = [&] {
    if (form.Frames.size() <= std::size(costs)) host.Now += costs[form.Frames.size() - 1];
    if (form.Frames.size() == 4) stop = true;
  };
  RunFrameLoop(form, host, &stop);
  ASSERT_EQ(form.Frames.size(), 4u);
  EXPECT_EQ(form.Frames[1] - form.Frames[0], 50u);
  EXPECT_EQ(form.Frames[2] - form.Frames[1], 32u);
  EXPECT_EQ(form.Frames[3] - form.Frames[2], 32u);
  EXPECT_EQ(host.Waits, (std::vector<uint32_t>{27, 32}));
}

}  // namespace
}  // namespace lumi
