#pragma once
// The saver window on Win32: a top-most borderless window over the primary monitor with black
// windows over the other monitors, or such a window on every monitor that each shows the scene,
// or the stand-alone player's framed window; and the message loop that drives the form.
#include <windows.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrameLoop.hpp"
#include "platform/IWindowHost.hpp"

namespace lumi {

class TWin32Window final : public IWindowHost, private IEventWait {
 public:
  enum class TKind {
    FullScreen,    // the primary monitor shows the scene, the others are covered black
    EveryMonitor,  // every monitor is a screen of the window (screen 0: the primary)
    StandAlone,
  };

  // Creates the window, hidden. Throws std::runtime_error when it cannot be made.
  TWin32Window(TKind kind, const std::string& title);
  ~TWin32Window() override;
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  void Attach(TFormEvents& form) override { Form = &form; }
  void Show() override;
  void Run(const std::atomic<bool>* stop) override;

  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
  int32_t ScreenWidth() const override { return Screen.right - Screen.left; }
  int32_t ScreenHeight() const override { return Screen.bottom - Screen.top; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override;
  // EveryMonitor: the primary monitor, then the others in the system's order; else the one window.
  int32_t CountScreens() const override;
  TScreen ScreenAt(int32_t index) const override;
  void PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                   std::span<const TRect> changed) override;
  void RequestClose() override { CloseRequested = true; }
  void ShowCursor(bool visible) override;
  void SetStayOnTop(bool onTop) override;
  void SetCaption(const std::string& caption) override;
  void SetIdleHandler(bool installed) override { IdleInstalled = installed; }

  HWND Handle() const { return Main; }

 private:
  // The frame loop's side of the window (RunFrameLoop).
  bool HandleEvents(uint32_t timeoutMs) override;
  bool TakeCloseRequest() override { return std::exchange(CloseRequested, false); }
  bool WantsFrame() override { return IdleInstalled; }
  uint32_t NowMs() override;
  // Dispatches the queued messages; false when none was queued.
  bool DispatchQueued();
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void ReadClientSize();
  // Moves the stand-alone window's frame so that its top-left corner lies on its monitor's work
  // area.
  void KeepTitleBarOnWorkArea(RECT& frame) const;

  // The frame last painted into a window and where: an expose repaints it, a frame at the same
  // place sends only its changed parts.
  struct TPaintState {
    const TBitmap32* Painted = nullptr;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool RepaintAll = true;
  };
  // A window over a monitor other than the primary: black, or (EveryMonitor) a screen.
  struct TOtherScreen {
    HWND Handle = nullptr;
    int32_t Width = 0, Height = 0;
    TPaintState State;
  };
  // Puts a window over every monitor but the primary.
  void MakeOtherScreens(const std::vector<RECT>& monitors);
  void DropOtherScreens();
  void ShowOtherScreens();
  // The monitors changed: the other windows again, and the form told when they are screens.
  void DisplaysChanged();
  TOtherScreen* OtherOfWindow(HWND hwnd);
  void PaintOn(HWND hwnd, TPaintState& state, int32_t width, int32_t height, const TBitmap32& frame, int32_t x,
               int32_t y, std::span<const TRect> changed);
  static void PaintWhole(HDC dc, const TPaintState& state, int32_t width, int32_t height);

  TKind Kind;
  HWND Main = nullptr;
  std::vector<TOtherScreen> Others;  // over the other monitors
  bool Shown = false;
  RECT Screen{0, 0, 0, 0};  // the primary monitor in desktop coordinates
  int32_t Width = 0, Height = 0;
  TFormEvents* Form = nullptr;
  bool CloseRequested = false;
  bool IdleInstalled = false;
  bool Dispatching = false;
  bool CursorHidden = false;
  bool SessionEnded = false;
  TPaintState MainState;
};

}  // namespace lumi
