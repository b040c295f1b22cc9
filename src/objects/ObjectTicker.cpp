#include "objects/ObjectTicker.hpp"

#include <algorithm>
#include <chrono>

#include "platform/Clock.hpp"

namespace lumi {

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
  Driven = false;
  NextRound = GetTickCount();
  std::thread worker([this] { Run(); });
  WorkerId = worker.get_id();
  worker.detach();
}

void TObjectTicker::Stop(const void* key) {
  std::unique_lock<std::mutex> l(Mutex);
  Entries.erase(std::remove_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == key; }),
                Entries.end());
  Wake.notify_all();
  // From a tick: the round goes on without the object.
  if (std::this_thread::get_id() == WorkerId || std::this_thread::get_id() == RoundThread) return;
  // The last object also waits for the worker to end: no worker outlives its objects or sleeps
  // on a clock that goes with them.
  Idle.wait(l, [&] { return Ticking != key && (!Entries.empty() || !Running); });
}

bool TObjectTicker::DrivenLately(uint32_t now) const {
  return Driven && uint32_t(now - LastDrive) < kDriveGraceMs;
}

void TObjectTicker::Drive() {
  std::unique_lock<std::mutex> l(Mutex);
  if (Entries.empty()) return;
  const uint32_t now = GetTickCount();
  Driven = true;
  LastDrive = now;
  if (RoundThread != std::thread::id()) return;  // the worker is in a round; it sleeps after it
  uint32_t rounds = 0;
  while (int32_t(now - NextRound) >= 0 && rounds < kMaxRoundsPerDrive && !Entries.empty()) {
    RunRound(l);
    NextRound += kRoundPeriodMs;
    ++rounds;
  }
  if (int32_t(now - NextRound) >= 0) NextRound = now + kRoundPeriodMs;
}

void TObjectTicker::RunRound(std::unique_lock<std::mutex>& l) {
  RoundThread = std::this_thread::get_id();
  std::vector<const void*> round;
  round.reserve(Entries.size());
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
  RoundThread = std::thread::id();
}

void TObjectTicker::Run() {
  std::unique_lock<std::mutex> l(Mutex);
  for (;;) {
    if (Entries.empty()) {
      Running = false;
      Idle.notify_all();
      return;
    }
    const uint32_t now = GetTickCount();
    uint32_t wait;
    if (DrivenLately(now)) {
      // Frames take the rounds: look again when the driver would have been gone long enough.
      wait = kDriveGraceMs - uint32_t(now - LastDrive);
    } else if (int32_t(now - NextRound) < 0) {
      wait = uint32_t(NextRound - now);
    } else if (RoundThread != std::thread::id()) {
      wait = 1;  // a driver's round is still going on
    } else {
      RunRound(l);
      // Behind by more than a round (a stall, or the driver just left): start afresh from now;
      // the worker does not race through missed rounds.
      const uint32_t after = GetTickCount();
      NextRound = int32_t(after - NextRound) >= int32_t(kRoundPeriodMs) ? after + kRoundPeriodMs
                                                                       : NextRound + kRoundPeriodMs;
      continue;
    }
    // Waits on the real clock but decides by the program clock; the cap keeps a paused or
    // simulated clock from leaving the worker asleep for long.
    Wake.wait_for(l, std::chrono::milliseconds(std::clamp<uint32_t>(wait, 1, kDriveGraceMs)));
  }
}

}  // namespace lumi
