#pragma once
// The one event and frame loop of every window host. The form gives its frame step, which says
// when the next frame is due, and its handlers; each window system gives only what differs: how
// to hand its queued events to the form and wait for the next one until a given time, and
// whether a frame painted now would be shown.
#include <atomic>
#include <cstdint>

#include "platform/IWindowHost.hpp"

namespace lumi {

class IEventWait {
 public:
  virtual ~IEventWait() = default;
  // Hands every event already queued to the form; with none queued, waits up to `timeoutMs`
  // (0: not at all) for the next one and hands that over. False when the window system went away.
  virtual bool HandleEvents(uint32_t timeoutMs) = 0;
  // Whether a close was asked for since the last call (RequestClose, the window system); clears
  // the request.
  virtual bool TakeCloseRequest() = 0;
  // Whether the form wants frames (its idle handler is installed) and a frame painted now would
  // be shown: on Wayland, some output asked for one; elsewhere always.
  virtual bool WantsFrame() = 0;
  // After each frame step: a Wayland client sends its requests.
  virtual void FramePainted() {}
  // Milliseconds on the window system's monotonic clock (wraps at 2^32).
  virtual uint32_t NowMs() = 0;
};

// Longest wait for an event: a set stop flag and the music's notifications are answered within it.
inline constexpr uint32_t kIdleWaitMs = 100;

// Runs `form` until it has closed: events first, then a close request (or a set `stop`, as it
// stood before the turn's events) put to the form, its notifications, and its frame step whenever
// it is due and `host` wants a frame; between frames it waits for events until the next is due.
void RunFrameLoop(TFormEvents& form, IEventWait& host, const std::atomic<bool>* stop);

}  // namespace lumi
