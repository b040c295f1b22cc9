/*
 * Polls the stop flag on a thread of its own and runs the callback at most once, when the grace
 * period has passed.
 */
#include "platform/StopWatchdog.hpp"

namespace lumi {

// Thread is the last member, so Watch starts only after the fields it reads are initialised.
TStopWatchdog::TStopWatchdog(const std::atomic<bool>& stop, uint32_t graceMs, std::function<void()> lastWords,
                             IClock& clock)
    : Stop(stop), GraceMs(graceMs), LastWords(std::move(lastWords)), Time(clock), Thread([this] { Watch(); }) {}

TStopWatchdog::~TStopWatchdog() {
  Quit.store(true);
  Thread.join();
}

void TStopWatchdog::Watch() {
  bool seen = false;
  uint32_t since = 0;
  while (!Quit.load()) {
    Time.Sleep(kPollMs);
    if (!Stop.load()) continue;
    const uint32_t now = Time.TickCount();
    if (!seen) {
      // The grace period counts from this first sighting; unsigned subtraction below stays right
      // when the tick count wraps.
      seen = true;
      since = now;
    } else if (now - since >= GraceMs) {
      if (!Quit.load()) LastWords();
      return;
    }
  }
}

}  // namespace lumi
