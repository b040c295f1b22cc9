/*
 * Each turn hands over queued events, offers any close to the form, dispatches notifications, then
 * either runs a due frame or waits. A refused close leaves the loop running.
 */
#include "platform/FrameLoop.hpp"

#include <algorithm>

namespace lumi {

void RunFrameLoop(TFormEvents& form, IEventWait& host, const std::atomic<bool>* stop) {
  uint32_t due = host.NowMs();
  bool gone = false;  // the window system went away: the window closes like any close
  for (;;) {
    const bool stopped = stop && stop->load();
    if (!host.HandleEvents(0)) gone = true;
    const bool asked = host.TakeCloseRequest();
    if ((asked || stopped || gone) && form.FormCloseQuery()) {
      form.FormClose();
      return;
    }
    form.DispatchNotifications();
    const uint32_t now = host.NowMs();
    const bool wanted = host.WantsFrame();
    // The signed difference survives the clock's wrap: due 0xFFFFFFF0 and now 0x10 give 32, so the
    // frame is due.
    if (wanted && int32_t(now - due) >= 0) {
      due = now + form.FrameStep();
      host.FramePainted();
      continue;
    }
    const uint32_t wait = wanted ? std::min(uint32_t(due - now), kIdleWaitMs) : kIdleWaitMs;
    if (!gone && !host.HandleEvents(wait)) gone = true;
  }
}

}  // namespace lumi
