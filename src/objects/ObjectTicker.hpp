#pragma once
// The one ticker of every running object of the process. Rounds fall due every 5 ms on the
// program clock; a round ticks each running object once. While frames are drawn, the drawing
// thread takes the due rounds just before it draws the objects (Drive), and the worker thread
// sleeps; when no frame comes for a while (nothing drives), the worker takes them on its own,
// waking for each round. The worker exists only while some object runs.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumi {

class TObjectTicker {
 public:
  using TTick = std::function<void()>;

  static constexpr uint32_t kRoundPeriodMs = 5;
  // A drive takes at most this many overdue rounds; after a longer gap the rounds start afresh
  // from now rather than racing through the time that was missed.
  static constexpr uint32_t kMaxRoundsPerDrive = 40;
  // The worker leaves the rounds to the driver for this long after its last drive: as long as
  // the next drive may still catch up all of them.
  static constexpr uint32_t kDriveGraceMs = kMaxRoundsPerDrive * kRoundPeriodMs;

  // The process's ticker; it lives to the end of the process.
  static TObjectTicker& Instance();

  // Ticks `key`'s `tick` from the next round on (again, if it was stopped).
  void Start(const void* key, TTick tick);
  // Ticks `key` no more; returns once no tick of it is in progress, and after the last object's
  // stop once the worker has ended (at once when called from a tick).
  void Stop(const void* key);
  // Runs, on the calling thread, every round due by the program clock, and keeps the worker
  // asleep for the next kDriveGraceMs. Nothing when no object runs, or when another thread is
  // in a round (it takes what is due).
  void Drive();

 private:
  TObjectTicker() = default;
  void Run();
  // One round over the entries; called with `l` held, returns with it held.
  void RunRound(std::unique_lock<std::mutex>& l);
  bool DrivenLately(uint32_t now) const;

  struct TEntry {
    const void* Key;
    TTick Tick;
  };
  std::mutex Mutex;
  std::condition_variable Idle;  // a tick or the worker ended
  std::condition_variable Wake;  // the worker's sleep: an object stopped
  std::vector<TEntry> Entries;
  const void* Ticking = nullptr;
  std::thread::id RoundThread;  // the thread in a round, if any
  std::thread::id WorkerId;     // the running worker's
  bool Running = false;
  uint32_t NextRound = 0;   // program-clock tick the next round is due at
  bool Driven = false;      // a drive has taken rounds since the worker started
  uint32_t LastDrive = 0;   // program-clock tick of the last drive
};

}  // namespace lumi
