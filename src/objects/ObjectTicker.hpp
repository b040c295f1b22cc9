#pragma once
// The one worker thread that ticks every running object of the process: a round ticks each of
// them once, then sleeps 5 ms on the program clock. One thread instead of one per object: the
// same steps for every object at a fraction of the wake-ups. The thread exists only while some
// object runs.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumi {

class TObjectTicker {
 public:
  using TTick = std::function<void()>;

  // The process's ticker; it lives to the end of the process.
  static TObjectTicker& Instance();

  // Ticks `key`'s `tick` from the next round on (again, if it was stopped).
  void Start(const void* key, TTick tick);
  // Ticks `key` no more; returns once no tick of it is in progress (at once when called from a
  // tick).
  void Stop(const void* key);

 private:
  TObjectTicker() = default;
  void Run();

  struct TEntry {
    const void* Key;
    TTick Tick;
  };
  std::mutex Mutex;
  std::condition_variable Idle;  // a tick ended
  std::vector<TEntry> Entries;
  const void* Ticking = nullptr;
  std::thread Worker;
  bool Running = false;
};

}  // namespace lumi
