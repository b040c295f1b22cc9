#pragma once
// The full-screen saver on a Wayland compositor that offers layer-shell (wlroots compositors,
// Hyprland, river, KWin): one OVERLAY layer surface on every output, each a screen of the
// window that shows the scene fitted to it. Frames follow the compositor's frame callbacks, so a
// compositor that asks for none (outputs off) costs no drawing. Outputs may come and go while it
// runs. It never asks the compositor to hold off idling: an idle daemon's later timeouts (a lock)
// still fire.
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrameLoop.hpp"
#include "platform/IWindowHost.hpp"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_touch;
struct wl_surface;

namespace lumi {

class TWaylandOutput;
struct TWaylandGlobals;

// The compositor has no layer-shell (GNOME, weston): the saver cannot cover its outputs.
class TNoLayerShell : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether $WAYLAND_DISPLAY (or the default name) reaches a compositor.
bool WaylandDisplayReachable();

class TWaylandHost final : public IWindowHost, private IEventWait {
 public:
  // Connects and puts a surface on every output. Throws TNoLayerShell when the compositor has
  // no layer-shell, std::runtime_error when it cannot be reached or has no output.
  TWaylandHost();
  ~TWaylandHost() override;
  TWaylandHost(const TWaylandHost&) = delete;
  TWaylandHost& operator=(const TWaylandHost&) = delete;

  void Attach(TFormEvents& form) override { Form = &form; }
  void Show() override;
  void Run(const std::atomic<bool>* stop) override;

  // The first screen's size; the others through ScreenAt.
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  int32_t ScreenWidth() const override { return ClientWidth(); }
  int32_t ScreenHeight() const override { return ClientHeight(); }
  int32_t CountScreens() const override;
  TScreen ScreenAt(int32_t index) const override;
  // The surfaces cover their outputs whatever the bounds.
  void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override {
    PaintScreen(0, frame, x, y, changed);
  }
  void PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                   std::span<const TRect> changed) override;
  void RequestClose() override { CloseRequested = true; }
  void ShowCursor(bool visible) override { CursorHidden = !visible; }
  // A layer surface in the overlay layer is above every window already.
  void SetStayOnTop(bool) override {}
  void SetCaption(const std::string&) override {}
  void SetIdleHandler(bool installed) override { IdleInstalled = installed; }

 private:
  // The frame loop's side of the window (RunFrameLoop): the compositor's events, and a frame
  // only when some output asked for one, so that the frame callbacks and the form's period pace
  // together and outputs switched off cost nothing.
  bool HandleEvents(uint32_t timeoutMs) override;
  bool TakeCloseRequest() override { return std::exchange(CloseRequested, false); }
  bool WantsFrame() override { return IdleInstalled && AnyWantsFrame(); }
  void FramePainted() override;
  uint32_t NowMs() override;

  friend struct TWaylandListeners;

  // Reads and dispatches the compositor's events, waiting up to `timeoutMs` for the first.
  // False when the connection is gone.
  bool Pump(int32_t timeoutMs);
  void AddOutput(uint32_t name, uint32_t version);
  void RemoveGlobal(uint32_t name);
  void SetSeatCapabilities(uint32_t caps);
  // Surfaces for outputs that have described themselves; the screens in order.
  void CreateSurfaces();
  void RefreshScreens();
  void CheckClosedSurfaces();
  bool AnyWantsFrame() const;
  TWaylandOutput* OutputOfSurface(wl_surface* surface) const;
  void PointerMoved(double x, double y);

  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  std::unique_ptr<TWaylandGlobals> Globals;
  uint32_t LayerShellVersion = 0;
  wl_seat* Seat = nullptr;
  uint32_t SeatName = 0;
  wl_keyboard* Keyboard = nullptr;
  wl_pointer* Pointer = nullptr;
  wl_touch* Touch = nullptr;
  std::vector<std::unique_ptr<TWaylandOutput>> Outputs;
  std::vector<TWaylandOutput*> Screens;  // the outputs whose surfaces have a size, in order
  bool Started = false;                   // surfaces are made as outputs appear
  bool ScreensDirty = false;
  uint32_t ClosedSince = 0;  // tick of a surface's close not yet explained by its output leaving
  bool ClosedSeen = false;

  wl_surface* PointerSurface = nullptr;
  TFormEvents* Form = nullptr;
  bool CloseRequested = false;
  bool IdleInstalled = false;
  bool CursorHidden = false;
};

}  // namespace lumi
