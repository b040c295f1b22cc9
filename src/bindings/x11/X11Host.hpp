#pragma once
// Drawing into a window another program owns, named by its X11 id: the host preview (/P) and
// the saver hosted by XScreenSaver (-window-id, -root, $XSCREENSAVER_WINDOW).
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "platform/FrameLoop.hpp"
#include "platform/IForeignWindow.hpp"
#include "platform/IWindowHost.hpp"

namespace lumi {

// Whether the X display ($DISPLAY) opens; for pieces that would end the process without one.
bool X11DisplayOpens();

class TX11Window final : public IForeignWindow {
 public:

  // Opens the display ($DISPLAY). Throws ENoDisplay when it cannot. `window` 0 means the
  // root window of the default screen.
  explicit TX11Window(uint64_t window);
  ~TX11Window() override;
  TX11Window(const TX11Window&) = delete;
  TX11Window& operator=(const TX11Window&) = delete;

  // Gone: the id names no window (any more).
  TState State() override;
  // Client size; false when the window is gone.
  bool Size(int32_t& w, int32_t& h) override;
  // Copies `frame` with its top-left corner at (x, y) and paints the rest of the window black.
  void Put(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH) override;
  // Put, or, for the frame put last at the same place, only its parts `changed`.
  void PutChanged(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH,
                  std::span<const TRect> changed);
  // The image memory (shared with the server) of a frame of width x height at (x, y), for the
  // frame to be composed in, so that PutChanged has nothing to copy; none without shared memory,
  // without the frames' pixel layout, or for a frame that does not lie inside the window.
  TFrameMemory Lend(int32_t x, int32_t y, int32_t width, int32_t height, int32_t windowW, int32_t windowH);
  // Asks for the window's structure events (resize, destruction) and its exposures.
  void WatchStructure();
  // What the queued events said.
  struct TEvents {
    bool Resized = false;  // the window's size or place changed
    bool Exposed = false;  // parts of it lost their pixels (uncovered, mapped, resized)
  };
  // Handles queued events; false once the window was destroyed. An exposure makes the next
  // PutChanged put the whole frame.
  bool Poll(TEvents& events);
  // Waits until the connection has something to read or `ms` have passed.
  void WaitForEvents(int ms);
  uint64_t Id() const { return Win; }

 private:
  void PutParts(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH,
                std::span<const TRect> changed, bool whole);

  struct TImpl;
  std::unique_ptr<TImpl> Impl;
  uint64_t Win = 0;
};

// IWindowHost over a foreign window: full-screen rules inside the host's window, whose size is
// the "screen"; the host owns the input, so no input events reach the form.
class TX11Host final : public IWindowHost, private IEventWait {
 public:
  explicit TX11Host(uint64_t window);

  void Attach(TFormEvents& form) override { Form = &form; }
  // The host shows its window itself.
  void Show() override {}
  // Runs until a close request, `stop` or the window's destruction.
  void Run(const std::atomic<bool>* stop) override;

  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
  int32_t ScreenWidth() const override { return Width; }
  int32_t ScreenHeight() const override { return Height; }
  void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override;
  TFrameMemory FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void RequestClose() override { CloseRequested = true; }
  void ShowCursor(bool) override {}
  void SetStayOnTop(bool) override {}
  void SetCaption(const std::string&) override {}
  void SetIdleHandler(bool installed) override { IdleInstalled = installed; }

 private:
  // The frame loop's side of the window (RunFrameLoop).
  bool HandleEvents(uint32_t timeoutMs) override;
  bool TakeCloseRequest() override { return std::exchange(CloseRequested, false); }
  bool WantsFrame() override { return IdleInstalled; }
  uint32_t NowMs() override;
  // The window's queued events: a new size, or the window gone.
  void HandlePending();

  TX11Window Window;
  TFormEvents* Form = nullptr;
  int32_t Width = 0, Height = 0;
  bool CloseRequested = false;
  bool IdleInstalled = false;
  bool Gone = false;
};

}  // namespace lumi
