#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "FakePlayerPlatform.hpp"
#include "app/PlayerFlow.hpp"
#include "platform/os/Files.hpp"
#include "platform/os/InstanceLock.hpp"
#include "saver/SaverWindowProbe.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

// The stop watchdog's clock: still until Start, then each wait moves it on by the time waited
// (and lets a moment of real time pass, so that the stuck main thread is not starved).
class TWatchdogClock final : public IClock {
 public:
  void Start() { Moving = true; }
  uint32_t TickCount() override { return Tick.load(); }
  void Sleep(uint32_t ms) override {
    if (Moving) Tick += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TTimeOfDay LocalTime() override { return {}; }

 private:
  std::atomic<bool> Moving{false};
  std::atomic<uint32_t> Tick{5000};
};

TfmStndAlneScr& FormOf(TFakeWindow& window) { return dynamic_cast<TfmStndAlneScr&>(*window.Form); }

class PlayerFlow : public ::testing::Test, protected TPlayerSurroundings {
 protected:
  std::atomic<bool> Stop{false};
  TWatchdogClock WatchClock;
  std::atomic<bool> Ended{false};
  TFakePlayerPlatform Platform{Window, Sound, Music};
  int Choices = 0;
  std::string Scr, Exe;

  void SetUp() override {
    SetClock(&SimClock);
    Scr = Home.File("Harbour.scr");
    Exe = Home.File("Harbour.exe");
    WriteSceneFile(Scr, SceneContainer(TSceneSpec()));
    WriteSceneFile(Exe, SceneContainer(TSceneSpec()));
    // A player that reached its window plays one frame and is closed.
    Window.OnPaint = [this] { Window.RequestClose(); };
  }
  void TearDown() override { SetClock(nullptr); }

  TPlayerStart Start(std::vector<std::string> args, const std::string& programFile, const char* env = nullptr) {
    TPlayerStart start;
    start.Args = std::move(args);
    start.ProgramFile = programFile;
    start.SelfFile = programFile;
    start.ScreensaverWindowEnv = env;
    start.Version = "9.8.7";
    start.Stop = &Stop;
    start.LockFolder = Home.Path();
    start.WatchdogClock = &WatchClock;
    start.EndProcess = [this] { Ended = true; };
    return start;
  }
  int Run(const TPlayerStart& start) {
    return RunPlayer(start, [this](const TPlayerOptions&) -> IPlayerPlatform& {
      ++Choices;
      return Platform;
    });
  }
  int Run(std::vector<std::string> args, const char* env = nullptr) { return Run(Start(std::move(args), Scr, env)); }
};

TEST_F(PlayerFlow, EachStartReachesItsMode) {
  struct Case {
    std::vector<std::string> args;
    bool exe;  // started as Harbour.exe, else Harbour.scr
    const char* env;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> fullScreen{"audio", "saver window: full screen"};
  const std::vector<std::string> standAlone{"audio", "saver window: stand-alone"};
  std::vector<Case> cases = {
      {{"/S"}, false, nullptr, fullScreen},
      {{"--all-monitors", "/S"}, false, nullptr, {"audio", "saver window: full screen, every monitor"}},
      {{"--all-monitors"}, true, nullptr, standAlone},  // one window, whatever the setting
      {{"/s"}, true, nullptr, standAlone},  // the window follows the name
      {{}, true, nullptr, standAlone},
      {{"--speed", "200"}, true, nullptr, standAlone},
      {{"--scene", "EXE", "/S"}, false, nullptr, standAlone},  // the scene stands in for the program
      {{}, false, nullptr, {"settings dialog of Harbour.scr, no owner"}},
      {{"/c:4711"}, false, nullptr, {"settings dialog of Harbour.scr, owner 4711"}},
      {{"/C", "0x10"}, false, nullptr, {"settings dialog of Harbour.scr, owner 16"}},
      {{"/C", "x"}, false, nullptr, {"settings dialog of Harbour.scr, no owner"}},
      {{"/P", "4711"}, false, nullptr, {"preview window 4711"}},
      {{"/p:4711"}, false, nullptr, {"preview window 4711"}},
      {{"/A", "4711"}, false, nullptr, {}},
      {{"/X"}, false, nullptr, {}},
#ifndef _WIN32  // hosted players exist only on X11
      {{"-window-id", "4711"}, false, nullptr, {"audio", "saver window: host 4711"}},
      {{"-root", "/C"}, false, nullptr, {"audio", "saver window: host 0"}},
      {{}, true, "0x1e00003", {"audio", "saver window: host 31457283"}},
      // The host runs a player per monitor itself.
      {{"--all-monitors", "-window-id", "4711"}, false, nullptr, {"audio", "saver window: host 4711"}},
#endif
  };
  for (Case& c : cases) {
    for (std::string& a : c.args)
      if (a == "EXE") a = Exe;
    const std::string what = (c.args.empty() ? std::string("(none)") : c.args[0]) + (c.exe ? " on .exe" : " on .scr");
    Platform.Calls.clear();
    Window.Caption.clear();
    EXPECT_EQ(Run(Start(c.args, c.exe ? Exe : Scr, c.env)), 0) << what;
    EXPECT_EQ(Platform.Calls, c.calls) << what;
    EXPECT_TRUE(Platform.Errors.empty()) << what << ": " << Platform.Errors.front();
    // A saver window played the scene and left nothing behind.
    if (c.calls.size() == 2) {
      EXPECT_EQ(Window.Caption, "Harbour at Dusk") << what;
    }
    EXPECT_EQ(FolderEntries(Runtime.Path()), std::vector<std::string>{}) << what;
  }
  EXPECT_FALSE(Ended);
}

TEST_F(PlayerFlow, TheMonitorsSettingReachesTheFullScreenWindowAndTheCommandLineOverridesIt) {
  WriteFile(Home.File("Harbour.ini"), "[Config]\r\nAllMonitors=1\r\n");
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"/S"}, "saver window: full screen, every monitor"},
      {{"--primary-monitor", "/S"}, "saver window: full screen"},
  };
  for (const auto& [args, window] : cases) {
    Platform.Calls.clear();
    EXPECT_EQ(Run(args), 0) << args[0];
    EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"audio", window})) << args[0];
  }
}

TEST_F(PlayerFlow, TheNameRulesGoByTheStartedNameTheSceneByTheRealFile) {
  // A link named Lake.exe to the player that carries the scene.
  TPlayerStart start = Start({}, Home.File("Lake.exe"));
  start.SelfFile = Scr;
  EXPECT_EQ(Run(start), 0);
  EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"audio", "saver window: stand-alone"}));
  EXPECT_EQ(Window.Caption, "Harbour at Dusk");
}

TEST_F(PlayerFlow, AnswersAndRefusalsThatNeedNoWindow) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> errors;  // through the platform pieces
    bool choosesPlatform;
  };
  const std::string missing = Home.File("Missing.scr");
  const Case cases[] = {
      {{"--speed", "0"}, 2, {}, false},
      {{"-window-id", "twelve"}, 2, {}, false},
      {{"--help"}, 0, {}, false},
      {{"--version"}, 0, {}, false},
      {{"--scene", missing, "/S"}, 2, {"cannot read the scene file " + missing}, true},
  };
  for (const Case& c : cases) {
    Choices = 0;
    Platform.Errors.clear();
    EXPECT_EQ(Run(c.args), c.code) << c.args[0];
    EXPECT_EQ(Platform.Errors, c.errors) << c.args[0];
    EXPECT_EQ(Choices > 0, c.choosesPlatform) << c.args[0];
    EXPECT_TRUE(Platform.Calls.empty()) << c.args[0];
  }
  // A long option the table does not know is a mistake, told with the usage; host switches that
  // the dispatch does not know still end quietly.
  Platform.Errors.clear();
  for (const char* option : {"--scenes", "--wallpaper", "--sped=10"}) {
    Choices = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({option, Home.Path(), "/S"}), 2) << option;
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string name = std::string(option).substr(0, std::string(option).find('='));
    EXPECT_NE(told.find("unknown option '" + name + "'"), std::string::npos) << told;
    EXPECT_NE(told.find("Usage: lumiscape [options]"), std::string::npos) << told;
    EXPECT_EQ(Choices, 0) << option;
  }
  for (const char* hostSwitch : {"/X", "-X"}) {
    Platform.Calls.clear();
    EXPECT_EQ(Run({hostSwitch}), 0) << hostSwitch;
    EXPECT_TRUE(Platform.Calls.empty()) << hostSwitch;
  }
  EXPECT_TRUE(Platform.Errors.empty());

  // A system without hosted players refuses them.
  Platform.Hosting = false;
  for (const char* env : {static_cast<const char*>(nullptr), "4711"}) {
    Platform.Errors.clear();
    EXPECT_EQ(Run(env ? std::vector<std::string>{"/S"} : std::vector<std::string>{"-root"}, env), 2);
    EXPECT_EQ(Platform.Errors, std::vector<std::string>{"-root and -window-id are for X11 screen-saver hosts"});
    EXPECT_TRUE(Platform.Calls.empty());
  }
}

TEST_F(PlayerFlow, ErrorsOfTheSaverReachTheUserThroughThePieces) {
  Platform.WindowFailure = "no display";
  EXPECT_EQ(Run({"/S"}), 1);
  EXPECT_EQ(Platform.Errors, std::vector<std::string>{"no display"});

  // The form's own report: a file that carries no scene plays black.
  Platform.WindowFailure.clear();
  Platform.Errors.clear();
  const std::string empty = Home.File("Empty.scr");
  WriteFile(empty, "no scene here");
  EXPECT_EQ(Run({"--scene", empty, "/S"}), 0);
  ASSERT_EQ(Platform.Errors.size(), 1u);
  EXPECT_FALSE(Platform.Errors[0].empty());
}

// The player as built, with no scene appended: every mode that would show one says what it is and
// how to make a scene, through the pieces, and ends with 1 before any window; a host's player
// still shows black until its host ends it.
TEST_F(PlayerFlow, TheBarePlayerExplainsItselfInsteadOfShowingAnEmptyWindow) {
  const std::string bare = Home.File("lumiscape.exe");
  WriteFile(bare, "MZ: a program with nothing appended");
  const std::string bareLinux = Home.File("lumiscape");
  WriteFile(bareLinux, "ELF: a program with nothing appended");
  struct Case {
    std::vector<std::string> args;
    const std::string& program;
    bool preview;
  } cases[] = {{{}, bare, false},       {{"/S"}, bare, false},     {{}, bareLinux, false},
               {{"/S"}, bareLinux, false}, {{"/C"}, bareLinux, false}, {{"/P", "4711"}, bareLinux, true}};
  for (const Case& c : cases) {
    const std::string what = c.program + " " + (c.args.empty() ? "" : c.args[0]);
    Platform.Calls.clear();
    Platform.Errors.clear();
    Platform.PreviewErrors.clear();
    EXPECT_EQ(Run(Start(c.args, c.program)), 1) << what;
    const auto& told = c.preview ? Platform.PreviewErrors : Platform.Errors;
    ASSERT_EQ(told.size(), 1u) << what;
    EXPECT_EQ(told[0].rfind("This is the Lumiscape player without a scene", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("lumiscape-tool pack"), std::string::npos) << told[0];
    EXPECT_TRUE(Platform.Calls.empty()) << what;
  }
  // Named scenes and hosts are not the bare player's business.
  Platform.Errors.clear();
  EXPECT_EQ(Run(Start({"--scene", Scr, "/S"}, bareLinux)), 0);
  EXPECT_EQ(Run(Start({"-window-id", "4711"}, bareLinux)), 0);
  EXPECT_EQ(Platform.Calls.back(), "saver window: host 4711");
}

// The host's preview runs inside the host's settings window: its failures take the quiet way,
// never the one that shows a message box, while the same failure of the saver does show one.
TEST_F(PlayerFlow, ErrorsOfTheHostPreviewNeverTakeTheMessageBoxWay) {
  const std::string missing = Home.File("Missing.scr");
  struct Case {
    std::vector<std::string> args;
    const char* windowFailure;
    int code;
    std::string error;
  };
  const Case cases[] = {
      {{"/P", "x"}, "", 1, "'x' is not a valid window handle"},
      {{"/P"}, "", 1, "'' is not a valid window handle"},
      {{"/p:4711"}, "no display", 1, "no display"},
      {{"--scene", missing, "/P", "4711"}, "", 2, "cannot read the scene file " + missing},
  };
  for (const Case& c : cases) {
    Platform.Errors.clear();
    Platform.PreviewErrors.clear();
    Platform.PreviewWindowFailure = c.windowFailure;
    EXPECT_EQ(Run(c.args), c.code) << c.error;
    EXPECT_EQ(Platform.PreviewErrors, std::vector<std::string>{c.error});
    EXPECT_EQ(Platform.Errors, std::vector<std::string>{}) << c.error;
  }
  // The saver's start with the same missing scene is told the loud way.
  Platform.PreviewErrors.clear();
  EXPECT_EQ(Run({"--scene", missing, "/S"}), 2);
  EXPECT_EQ(Platform.Errors, std::vector<std::string>{"cannot read the scene file " + missing});
  EXPECT_EQ(Platform.PreviewErrors, std::vector<std::string>{});
}

TEST_F(PlayerFlow, OneInstanceAtATimeButHostedPlayersTakeNoLock) {
  bool lockedWhilePlaying = false;
  Window.OnPaint = [&] {
    lockedWhilePlaying = TInstanceLock(Home.Path()).State() == TInstanceLock::TState::Busy;
    Window.RequestClose();
  };
  EXPECT_EQ(Run({"/S"}), 0);
  EXPECT_TRUE(lockedWhilePlaying);

  std::optional<TInstanceLock> other(std::in_place, Home.Path());
  ASSERT_EQ(other->State(), TInstanceLock::TState::Held);
  Platform.Calls.clear();
  for (const char* mode : {"/S", "/P", "/C"}) EXPECT_EQ(Run({mode, "4711"}), 0) << mode;
  EXPECT_TRUE(Platform.Calls.empty());
  EXPECT_TRUE(Platform.Errors.empty());
#ifndef _WIN32
  EXPECT_EQ(Run({"-window-id", "4711"}), 0);
  EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"audio", "saver window: host 4711"}));
  other.reset();
  EXPECT_EQ(Run({"-window-id", "4711"}), 0);
  EXPECT_FALSE(lockedWhilePlaying);
#endif
}

TEST_F(PlayerFlow, AStopLeftUnansweredRemovesTheSceneFolderAndEndsTheProcess) {
  std::string folder;
  bool folderWasThere = false;
  std::atomic<bool> goneAtTheEnd{false};
  // A frame that never ends: the main thread cannot answer the stop.
  Window.OnPaint = [&] {
    folder = TSaverWindowProbe::SceneFolder(FormOf(Window));
    folderWasThere = DirectoryExists(folder);
    Stop = true;
    WatchClock.Start();
    for (int i = 0; i < 10000 && !Ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TPlayerStart start = Start({"/S"}, Scr);
  start.EndProcess = [&] {
    goneAtTheEnd = !DirectoryExists(folder);
    Ended = true;
  };
  Run(start);
  EXPECT_TRUE(folderWasThere);
  EXPECT_TRUE(Ended);
  EXPECT_TRUE(goneAtTheEnd);
}

// A death test forks here; on Windows it would start the test program afresh, in other folders.
#ifndef _WIN32
TEST_F(PlayerFlow, AnExitFromInsideTheRunRemovesTheSceneFiles) {
  // What Xlib does when the X server goes away.
  Window.OnPaint = [] { std::exit(3); };
  EXPECT_EXIT(Run({"/S"}), ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}
#endif

}  // namespace
