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
  // A write to a display connection that went away must fail (the toolkit then reports the lost
  // connection and the program cleans up), not end the process on the spot and leave the scene
  // folder behind.
  signal(SIGPIPE, SIG_IGN);
}

const std::atomic<bool>& StopRequested() { return gStop; }

}  // namespace lumi
