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
  // The previous worker ended when its last object stopped; it holds no lock any more.
  if (Worker.joinable()) Worker.join();
  Running = true;
  Worker = std::thread([this] { Run(); });
}

void TObjectTicker::Stop(const void* key) {
  std::unique_lock<std::mutex> l(Mutex);
  Entries.erase(std::remove_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == key; }),
                Entries.end());
  if (std::this_thread::get_id() == Worker.get_id()) return;
  Idle.wait(l, [&] { return Ticking != key; });
}

void TObjectTicker::Run() {
  std::unique_lock<std::mutex> l(Mutex);
  std::vector<const void*> round;
  for (;;) {
    if (Entries.empty()) {
      Running = false;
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
