// Two simulated hours of the demo scene as the full-screen saver plays it on a 1920 x 1080
// screen, without a display: the packed scene unpacked and loaded as the player does, objects
// ticked by the deterministic driver on the simulated clock. Memory and descriptors, sampled
// every simulated minute, stay flat. Frames are LUMI_SOAK_FRAME_MS (250) simulated milliseconds
// apart: the objects still tick every 5 ms, the engine renders 28,800 frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ScenePlayer.hpp"
#include "objects/ObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/Random.hpp"
#include "platform/os/Files.hpp"
#include "scene/uProjectExtractor.hpp"
#include "soak/SoakSupport.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

constexpr uint32_t kPlayMs = 2 * 60 * 60 * 1000;
constexpr uint32_t kSampleMs = 60 * 1000;
constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
// Resident memory may move by less than a quarter of one 1080p frame.
constexpr long kRssSlackKb = 2 * 1024;

TEST(SoakPlay, DemoSceneForTwoSimulatedHoursStaysFlat) {
  TempDir dir;
  const std::string scene = PackDemoScene(dir.Path());
  const uint32_t frameMs = uint32_t(SecondsFromEnvironment("LUMI_SOAK_FRAME_MS", 250));
  ASSERT_GT(frameMs, 0u);

  TSimulatedClock clock(0, TTimeOfDay{22, 30, 0});
  std::vector<TUsage> samples;
  {
    TTempFolder folder("lumiscape-soak");
    TUnpackedScene unpacked = UnpackSceneTo(scene, folder.Folder);
    folder.Files = unpacked.ResourcePaths;
    ASSERT_FALSE(unpacked.ProjectPath.empty());
    TScenePlayer player(clock, 1);
    ASSERT_TRUE(player.Load(unpacked.ProjectPath, folder.Folder)) << player.Project->LastError;
    player.Start(TPlayOptions{true, false, 100, true, 1}, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(player.Engine);
    player.Engine->MaxCatchUpRounds = 0;  // every round of the simulated time
    uint32_t nextSample = 0;
    uint64_t changed = 0;
    for (uint32_t played = 0; played < kPlayMs; played += frameMs) {
      clock.Advance(frameMs);
      player.Engine->RenderFrame();
      changed += player.Engine->ChangedRects().size();
      if (played >= nextSample) {
        samples.push_back(ReadUsage("self"));
        nextSample += kSampleMs;
      }
    }
    const TBitmap32& frame = player.Engine->OutputBitmap();
    EXPECT_EQ(frame.Width(), kScreenWidth);
    EXPECT_EQ(frame.Height(), kScreenHeight);
    EXPECT_GT(changed, 0u);  // the scene kept moving
  }
  EXPECT_EQ(samples.size(), size_t(kPlayMs / kSampleMs));
  ExpectFlat(samples, kRssSlackKb, "two simulated hours at " + std::to_string(frameMs) + " ms a frame");
}

}  // namespace
}  // namespace lumi::test
