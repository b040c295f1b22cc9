#include "platform/os/StopSignals.hpp"

#include <signal.h>

namespace lumi {

namespace {
std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) { gStop.store(true); }
}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  // Reads and writes of the scene files carry on; the event loops notice the flag within their
  // wait timeout.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

const std::atomic<bool>& StopRequested() { return gStop; }

}  // namespace lumi
