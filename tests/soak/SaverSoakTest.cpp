// The real saver on the test's X server: the packed demo scene full screen (its music on SDL's
// dummy audio driver) for LUMI_SOAK_SAVER_SECONDS of wall-clock time (600 by default; CI runs a
// shorter soak), its resident memory and open descriptors read from /proc once a second. Both stay
// flat, and a key still ends it cleanly with nothing left in its temporary folder.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <time.h>

#include <memory>

#include "saver/SaverFixtures.hpp"
#include "soak/SoakSupport.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"

namespace lumi::test {
namespace {

constexpr int kStartMs = 30000;  // generous: the machine may be busy
// The saver's memory includes SDL's and the X library's; a leak of one frame (8 MB) shows.
constexpr long kRssSlackKb = 4 * 1024;

TEST(SaverSoak, FullScreenDemoSceneStaysFlat) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "this test needs an X server ($DISPLAY)";
  const int screenW = DisplayWidth(d, DefaultScreen(d)), screenH = DisplayHeight(d, DefaultScreen(d));
  TempDir home, runtime;
  const std::string scene = PackDemoScene(home.Path());
  const long seconds = SecondsFromEnvironment("LUMI_SOAK_SAVER_SECONDS", 600);
  ASSERT_GE(seconds, 3);

  XDoTool("mousemove 10 10");
  TChild saver({scene, "/S"}, {"TMPDIR=" + runtime.Path(), "HOME=" + home.Path(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(WaitFor(
      [&] { return MappedTopLevelOfSize(d, screenW, screenH) != 0; },
      kStartMs))
      << "no full-screen window: " << (saver.Running() ? "" : saver.StderrText());

  const std::string pid = std::to_string(saver.Pid());
  std::vector<TUsage> samples;
  for (long s = 0; s < seconds; ++s) {
    struct timespec second {1, 0};
    nanosleep(&second, nullptr);
    ASSERT_TRUE(saver.Running()) << "the saver ended after " << s << " s: " << saver.StderrText();
    samples.push_back(ReadUsage(pid));
  }
  ExpectFlat(samples, kRssSlackKb, "the saver for " + std::to_string(seconds) + " s");

  XDoTool("key space");
  ASSERT_TRUE(saver.WaitExit(kStartMs)) << "still running after a key";
  EXPECT_EQ(saver.ExitCode, 0) << saver.StderrText();
  std::vector<std::string> left;
  for (const auto& n : FolderEntries(runtime.Path()))
    if (n != "ZRStndAlneScreenSaverSemaphore" && n.rfind("pulse-", 0) != 0) left.push_back(n);
  EXPECT_TRUE(left.empty()) << "files left behind: " << left.front();
  XCloseDisplay(d);
}

}  // namespace
}  // namespace lumi::test
