// The system's requests to end the program on Windows: console control events (Ctrl+C, the
// console closing, log-off and shut-down) set the flag the event loops poll.
#include "platform/os/StopSignals.hpp"

#include <windows.h>

namespace lumi {

namespace {
std::atomic<bool> gStop{false};
BOOL WINAPI OnConsoleEvent(DWORD) {
  gStop.store(true);
  // Handled: the loops close the window and remove the scene folder themselves.
  return TRUE;
}
}  // namespace

void InstallStopSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

const std::atomic<bool>& StopRequested() { return gStop; }

}  // namespace lumi
