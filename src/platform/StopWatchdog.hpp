#pragma once
// The last resort behind a stop request: once `stop` is set, the program has `graceMs` to end on
// its own (its event loop polls the flag between frames); a load or a frame that keeps the main
// thread longer does not keep the program alive: `lastWords` then runs on the watchdog's thread,
// and is expected to clean up and end the process.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/Clock.hpp"

namespace lumi {

class TStopWatchdog {
 public:
  static constexpr uint32_t kPollMs = 50;

  TStopWatchdog(const std::atomic<bool>& stop, uint32_t graceMs, std::function<void()> lastWords,
                IClock& clock = Clock());
  // Ends the watch without acting (the program ended on its own).
  ~TStopWatchdog();
  TStopWatchdog(const TStopWatchdog&) = delete;
  TStopWatchdog& operator=(const TStopWatchdog&) = delete;

 private:
  void Watch();

  const std::atomic<bool>& Stop;
  const uint32_t GraceMs;
  std::function<void()> LastWords;
  IClock& Time;
  std::atomic<bool> Quit{false};
  std::thread Thread;
};

}  // namespace lumi
