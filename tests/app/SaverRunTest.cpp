/*
 * Drives RunSaverForm with a form built from a scene file on disk, then checks the exit code, the
 * window's counters, stderr and the runtime folder. Each test writes its file, may hook
 * Window.OnPaint, and calls Run, which returns when the loop ends. The atomic Stop ends the loop:
 * a paint hook or the test itself sets it.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/SaverRun.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "settings/UserSettings.hpp"
#include "support/TempDir.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

class SaverRun : public ::testing::Test, protected TPlayerSurroundings {
 protected:
  std::atomic<bool> Stop{false};


  // The form lives on this stack frame, so seen is usable only from hooks that fire while
  // RunSaverForm runs.
  int Run(const std::string& exePath, TfmStndAlneScr*& seen) {
    TfmStndAlneScr form(exePath, ReadUserSettings(SettingsFileName(exePath)), Window, Sound, Music,
                        OwnWindowPlacement(exePath), SimClock);
    seen = &form;
    const int code = RunSaverForm(Window, form, &Stop);
    seen = nullptr;
    return code;
  }
};

TEST_F(SaverRun, PlaysUntilTheStopRequestThenLeavesNothingBehind) {
  const std::string exe = Home.File("Harbour.scr");
  WriteSceneFile(exe, SceneContainer(TSceneSpec()));
  TfmStndAlneScr* form = nullptr;
  bool playing = false;
  // Captures form by reference because it is still null here; Run fills it in before the loop
  // paints.
  Window.OnPaint = [&] {
    playing = playing || form->SceneRunning();
    if (Window.Paints == 3) Stop = true;
  };
  EXPECT_EQ(Run(exe, form), 0);
  EXPECT_TRUE(playing);
  EXPECT_EQ(Window.Shows, 1);
  EXPECT_EQ(Window.Paints, 3);
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}

TEST_F(SaverRun, AStopRequestedBeforeTheStartSkipsTheUnpacking) {
  const std::string exe = Home.File("Harbour.scr");
  WriteSceneFile(exe, SceneContainer(TSceneSpec()));
  // Set before Run, so the loop finds the request already waiting.
  Stop = true;
  TfmStndAlneScr* form = nullptr;
  testing::internal::CaptureStderr();
  const int code = Run(exe, form);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(err.find("asked to stop"), std::string::npos) << err;
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}

TEST_F(SaverRun, ReportsWhyTheSceneCannotBeShown) {
  const std::string exe = Home.File("Empty.scr");
  WriteFile(exe, "no scene in here");
  // Stops at the first paint, since a failed scene does not end the run by itself.
  Window.OnPaint = [&] { Stop = true; };
  TfmStndAlneScr* form = nullptr;
  testing::internal::CaptureStderr();
  const int code = Run(exe, form);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);  // the window stays up, black, until it is closed
  EXPECT_NE(err.find("lumiscape: "), std::string::npos) << err;
  EXPECT_EQ(Window.Shows, 1);
}

}  // namespace
