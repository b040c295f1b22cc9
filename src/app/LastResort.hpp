#pragma once
// What ends a player's run that cannot end itself, on every system. A stop request the main
// thread leaves unanswered (a long load, a long frame) ends the process from the watchdog's
// thread once the scene folder the form told is removed; an exit() from inside a library (Xlib,
// when the X server goes away at logout) removes the running form's scene files on its way out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/ErrorReport.hpp"
#include "platform/Clock.hpp"
#include "platform/IWindowHost.hpp"
#include "platform/StopWatchdog.hpp"
#include "saver/FStndAlneScr.hpp"

namespace lumi {

class TLastResort {
 public:
  // How long a stop request may stay unanswered.
  static constexpr uint32_t kStopGraceMs = 2000;

  // Watches `stop` on `clock`. `end` ends the process after the clean-up (the program's own never
  // returns); empty means std::_Exit(1).
  TLastResort(const std::atomic<bool>& stop, IClock& clock, std::function<void()> end = {});
  TLastResort(const TLastResort&) = delete;
  TLastResort& operator=(const TLastResort&) = delete;

  // RunSaverForm with the watched stop, the form telling its scene folder to the watchdog and
  // known to the exit clean-up while it runs.
  int RunForm(IWindowHost& host, TfmStndAlneScr& form, const TErrorReport& report);

 private:
  void RememberSceneFolder(const std::string& folder);
  // The watchdog's last words: its files were all written by this run, into a private folder.
  void EndAfterUnansweredStop();

  const std::atomic<bool>& Stop;
  std::function<void()> End;
  std::mutex FolderLock;
  std::string SceneFolder;
  TStopWatchdog Watchdog;  // last: it may call the members above as soon as it runs
};

}  // namespace lumi
