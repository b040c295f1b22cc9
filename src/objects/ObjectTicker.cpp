#include "objects/ObjectTicker.hpp"

#include <algorithm>

#include "platform/Clock.hpp"

namespace lumi {

namespace {
constexpr uint32_t kRoundPeriodMs = 5;
}

TObjectTicker& TObjectTicker::Instance() {
  // Never destroyed: a worker still ticking while the process exits must not meet a destroyed
  // ticker; the process's end stops the thread.
  static TObjectTicker* ticker = new TObjectTicker();
  return *ticker;
}

void TObjectTicker::Start(const void* key, TTick tick) {
  std::lock_guard<std::mutex> g(Mutex);
  auto it = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == key; });
  if (it != Entries.end()) return;
  Entries.push_back({key, std::move(tick)});
  if (Running) return;
  // Detached: a worker ends by itself once its last object stopped, and nobody waits for it
  // (Stop waits for the tick, not for the thread).
  Running = true;
  std::thread worker([this] { Run(); });
  WorkerId = worker.get_id();
  worker.detach();
}

void TObjectTicker::Stop(const void* key) {
  std::unique_lock<std::mutex> l(Mutex);
  Entries.erase(std::remove_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == key; }),
                Entries.end());
  if (std::this_thread::get_id() == WorkerId) return;
  // The last object also waits for the worker to end: no worker outlives its objects or sleeps
  // on a clock that goes with them.
  Idle.wait(l, [&] { return Ticking != key && (!Entries.empty() || !Running); });
}

void TObjectTicker::Run() {
  std::unique_lock<std::mutex> l(Mutex);
  std::vector<const void*> round;
  for (;;) {
    if (Entries.empty()) {
      Running = false;
      Idle.notify_all();
      return;
    }
    round.clear();
    for (const TEntry& e : Entries) round.push_back(e.Key);
    for (const void* key : round) {
      // An object stopped during this round is skipped.
      auto it = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == key; });
      if (it == Entries.end()) continue;
      const TTick tick = it->Tick;
      Ticking = key;
      l.unlock();
      tick();
      l.lock();
      Ticking = nullptr;
      Idle.notify_all();
    }
    l.unlock();
    Clock().Sleep(kRoundPeriodMs);
    l.lock();
  }
}

}  // namespace lumi
