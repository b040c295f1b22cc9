#pragma once
// Helpers for tests that run the real player on an X server: child processes, windows made by
// the test, screen grabs and synthetic input through xdotool.
#include <X11/Xlib.h>
#include <sys/types.h>
#include <time.h>

#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi::test {

// A child process with its own environment additions; killed (SIGKILL) if still running when the
// object goes.
class TChild {
 public:
  TChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  pid_t Pid() const { return Id; }
  // Every channel of `c` within `tol` of `want`'s: a colour as a grab shows it after scaling or
// compression.
inline bool Near(TColor32 c, TColor32 want, int tol = 24) {
  const auto close = [tol](int a, int b) { return a - b <= tol && b - a <= tol; };
  return close(RedOf(c), RedOf(want)) && close(GreenOf(c), GreenOf(want)) && close(BlueOf(c), BlueOf(want));
}

// Waits up to `timeoutMs` for the exit. True when it exited; the status is in ExitCode /
  // Signalled.
  bool WaitExit(int timeoutMs);
  bool Running();
  void Signal(int sig);
  int ExitCode = -1;
  bool Signalled = false;
  std::string StderrText();  // what the child wrote on stderr (after it exited)

 private:
  pid_t Id = -1;
  bool Reaped = false;
  std::string ErrFile;
};

// Every channel of `c` within `tol` of `want`'s: a colour as a grab shows it after scaling or
// compression.
inline bool Near(TColor32 c, TColor32 want, int tol = 24) {
  const auto close = [tol](int a, int b) { return a - b <= tol && b - a <= tol; };
  return close(RedOf(c), RedOf(want)) && close(GreenOf(c), GreenOf(want)) && close(BlueOf(c), BlueOf(want));
}

// Waits up to `timeoutMs` (by the monotonic clock) for `condition`, polling every 20 ms.
template <class F>
bool WaitFor(F condition, int timeoutMs);

// The whole of `window` (root when 0) as ARGB pixels.
TBitmap32 Grab(Display* d, Window window = 0);
// Runs xdotool with the arguments; true on exit code 0.
bool XDoTool(const std::string& args);
// The top-level windows mapped on the screen, in stacking order (bottom first).
std::vector<Window> MappedTopLevels(Display* d);
// The topmost of them that is width x height; 0 when none is.
Window MappedTopLevelOfSize(Display* d, int width, int height);
// The input a saver closes on and a stand-alone player ignores, given at (x, y) of the screen: a
// move there, a click, a key and eight small moves.
void MoveClickAndType(int x, int y);
// The window's own close command (WM_DELETE_WINDOW), as a window manager sends it.
void SendWindowClose(Display* d, Window window);

// Path of the player built with the tests.
std::string PlayerPath();
// A copy of the player with `container` appended, written to `path` (executable).
void WritePackedPlayer(const std::string& path, const std::vector<uint8_t>& container);

template <class F>
bool WaitFor(F condition, int timeoutMs) {
  // By the clock, not by the naps: a slow condition must not stretch the wait.
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (condition()) return true;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long waited = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited >= timeoutMs) return false;
    struct timespec ts {0, 20 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
}

}  // namespace lumi::test
