#pragma once
// The player's one flow, the same on every system: its options and the answers that need no mode,
// the scene's paths, the mode dispatch, the single instance, the last resorts behind a stop
// request, and the mode's run through the platform pieces of the window system in use.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/PlayerOptions.hpp"
#include "app/PlayerPlatform.hpp"
#include "platform/Clock.hpp"

namespace lumi {

// What the entry point knows of this start.
struct TPlayerStart {
  std::vector<std::string> Args;  // without the program's name
  // The path the program was started by: the name rules (".exe", the scene folder, the settings
  // file) go by it, and a link keeps its own name.
  std::string ProgramFile;
  // The program's real file, which holds the scene.
  std::string SelfFile;
  // $XSCREENSAVER_WINDOW where screen-saver hosts set it; null elsewhere.
  const char* ScreensaverWindowEnv = nullptr;
  const char* Version = "0";

  // The process around the flow. The defaults are the real ones; tests give their own.
  // The stop request; null: the system's (the flow installs its handlers).
  const std::atomic<bool>* Stop = nullptr;
  // The single-instance lock's folder (ends in the system's separator); empty: the user's
  // temporary folder.
  std::string LockFolder;
  // The clock the stop watchdog waits on; null: Clock().
  IClock* WatchdogClock = nullptr;
  // How the watchdog ends the process after its clean-up; empty: std::_Exit(1).
  std::function<void()> EndProcess;
};

// What a start of the player with no scene appended (and no --scene) reports before it ends
// with 1.
extern const char kBarePlayerMessage[];

// The platform pieces for a start whose options are known (an option may force a window
// system). Throws std::runtime_error when no window system can serve the start.
using TPlatformChoice = std::function<IPlayerPlatform&(const TPlayerOptions& opts)>;

// Runs the one mode of `start` and returns the exit code: 2 for options or a scene file that
// cannot be used, 1 when the mode could not run, else 0 (also for a second instance, which ends
// silently). --help, --version and a bad option are answered before any platform piece is chosen.
int RunPlayer(const TPlayerStart& start, const TPlatformChoice& choose);
// The same with the one set of pieces a system has.
int RunPlayer(const TPlayerStart& start, IPlayerPlatform& platform);

}  // namespace lumi
