#pragma once
// What the saver window's logic needs from a window system, and what the window system calls
// back. The SDL, X11, Wayland and Win32 bindings fill in IWindowHost and drive a TFormEvents; the
// tests use a fake of each.
#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

class TFormEvents;

// A window cannot be made because the window system cannot be reached at all; the player's pieces
// turn it into a message that names the display.
class ENoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A screen the scene is shown on, in device pixels.
struct TScreen {
  int32_t Width = 0, Height = 0;
  // The primary screen shows what only one screen shows (the clock). A desktop without a primary
  // screen (Wayland) makes every screen primary.
  bool Primary = true;
};

// Pixels of a window's own that it shows as they are: rows `Pitch` pixels apart from `Pixels` on.
struct TFrameMemory {
  TColor32* Pixels = nullptr;
  int32_t Pitch = 0;
};

// The client size of the stand-alone window while no scene picture gives one: the window opens
// at this size and keeps it for a scene without a background.
inline constexpr int32_t kDesignWidth = 696, kDesignHeight = 480;

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;

  // The form that receives the window's events; attach it before its FormShow so that placing
  // the window resizes its buffers at once.
  virtual void Attach(TFormEvents& form) = 0;
  // Shows the window once the form has placed it.
  virtual void Show() = 0;
  // Runs the attached form until it has closed (RunFrameLoop over the window system's events).
  // `stop`, when set from elsewhere (a signal handler), closes the window like any close request.
  virtual void Run(const std::atomic<bool>* stop) = 0;

  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // The primary screen; for a window hosted inside another program's window, that window.
  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;

  // Places the window, left and top counted from the primary screen's top-left corner; width and
  // height are the client size (there is no frame to add under X11 without a window manager, and
  // a manager adds its own). A size change reaches the form as a FormResize.
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
  // Copies `frame` to the client area with its top-left corner at (x, y); the client area
  // around it is black. `changed` lists the parts of the frame (in its own coordinates) that may
  // differ from the previous frame painted at the same place; a binding may send only those.
  virtual void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) = 0;
  // The screens that show the scene, each fitted to its own size: one for most hosts (the
  // primary screen, a host's window), every monitor of a full-screen window asked to cover them
  // all, every output of a Wayland desktop. The set may change while the window runs; the form
  // hears of it through FormScreensChanged.
  virtual int32_t CountScreens() const { return 1; }
  virtual TScreen ScreenAt(int32_t /*index*/) const { return {ScreenWidth(), ScreenHeight(), true}; }
  // Paint for screen `index` (0 to CountScreens() - 1), in that screen's coordinates.
  virtual void PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                           std::span<const TRect> changed) {
    if (index == 0) Paint(frame, x, y, changed);
  }
  // The window's own memory for a frame of width x height at (x, y) on screen `index`, for the
  // engine to compose into, so that PaintScreen of that frame there has nothing to copy; none
  // where the window keeps no such memory or the frame does not lie inside the screen. Valid
  // until the window next handles its events; ask again before every frame.
  virtual TFrameMemory FrameMemory(int32_t /*index*/, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/,
                                   int32_t /*height*/) {
    return {};
  }
  // Asks the window to close; the close runs once the current handler has returned.
  virtual void RequestClose() = 0;
  virtual void ShowCursor(bool visible) = 0;
  virtual void SetStayOnTop(bool onTop) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // While installed, the event loop runs the form's frame step whenever it falls due.
  virtual void SetIdleHandler(bool installed) = 0;
};

// The handlers a window host drives, on the window thread.
class TFormEvents {
 public:
  virtual ~TFormEvents() = default;
  virtual void FormMouseMove(int32_t x, int32_t y) = 0;
  virtual void FormMouseDown() = 0;
  virtual void FormKeyDown() = 0;
  // True when the close may go ahead.
  virtual bool FormCloseQuery() = 0;
  virtual void FormClose() = 0;
  virtual void FormResize() = 0;
  // A screen came, went or changed its size (see IWindowHost::CountScreens).
  virtual void FormScreensChanged() {}
  virtual void FormDestroy() = 0;
  // One frame: compose, paint, start what is due. Returns the milliseconds from the step's start
  // until the next frame is due.
  virtual uint32_t FrameStep() = 0;
  // Notifications that arrive from other threads (the music's end), checked by the loop on
  // every turn.
  virtual void DispatchNotifications() = 0;
};

}  // namespace lumi
