#pragma once
// Clocks: the system's, and a simulated one that moves only when told. A scene's play reads the
// clock it was given (the player gives the program's clock, the renderer and the tests a
// simulated one); the program's own waits (the stop watchdog, the preview's) read Clock().
#include <atomic>
#include <cstdint>

namespace lumi {

struct TTimeOfDay {
  int Hour = 0;    // 0..23
  int Minute = 0;  // 0..59
  int Second = 0;  // 0..59
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds on a monotonic counter that wraps at 2^32.
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual TTimeOfDay LocalTime() = 0;
};

class TSystemClock final : public IClock {
 public:
  uint32_t TickCount() override;
  void Sleep(uint32_t ms) override;
  TTimeOfDay LocalTime() override;
};

// Time moves only when Advance is called; Sleep advances it (a single-threaded caller that
// sleeps sees the time it waited for). Safe to read from several threads.
class TSimulatedClock final : public IClock {
 public:
  explicit TSimulatedClock(uint32_t startTick = 0, TTimeOfDay timeOfDay = {}) : Tick(startTick), Start(timeOfDay), StartTick(startTick) {}
  uint32_t TickCount() override { return Tick.load(std::memory_order_acquire); }
  void Sleep(uint32_t ms) override { Advance(ms); }
  TTimeOfDay LocalTime() override;
  void Advance(uint32_t ms) { Tick.fetch_add(ms, std::memory_order_acq_rel); }
  void SetTick(uint32_t t) { Tick.store(t, std::memory_order_release); }

 private:
  std::atomic<uint32_t> Tick;
  const TTimeOfDay Start;  // the time of day at StartTick
  const uint32_t StartTick;
};

// The process-wide clock; the system clock unless another was installed.
IClock& Clock();
// Installs `clock` (not owned; nullptr restores the system clock). Install before any thread
// that reads the clock starts.
void SetClock(IClock* clock);

}  // namespace lumi
