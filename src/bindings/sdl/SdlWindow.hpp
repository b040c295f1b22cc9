#pragma once
// The saver window on SDL2: a full-screen window over the primary screen with black windows over
// the others, or a window on every screen that each shows the scene, or the stand-alone player's
// bordered window; and the event loop that drives the form.
#include <SDL.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrameLoop.hpp"
#include "platform/IWindowHost.hpp"

namespace lumi {

class TSdlWindow final : public IWindowHost, private IEventWait {
 public:
  enum class TKind {
    FullScreen,    // the primary display shows the scene, the others are covered black
    EveryMonitor,  // every display is a screen of the window (screen 0: the primary)
    StandAlone,
  };

  // Opens SDL's video and creates the window, hidden. Throws std::runtime_error when there is no
  // display or the window cannot be made.
  TSdlWindow(TKind kind, const std::string& title);
  ~TSdlWindow() override;
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  void Attach(TFormEvents& form) override { Form = &form; }
  void Show() override;
  void Run(const std::atomic<bool>* stop) override;

  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
  int32_t ScreenWidth() const override { return Screen.w; }
  int32_t ScreenHeight() const override { return Screen.h; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override;
  // EveryMonitor: the primary display, then the others as SDL numbers them; else the one window.
  int32_t CountScreens() const override;
  TScreen ScreenAt(int32_t index) const override;
  void PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                   std::span<const TRect> changed) override;
  // The window surface itself, where it has the frame's pixel format and holds the whole frame.
  TFrameMemory FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void RequestClose() override { CloseRequested = true; }
  void ShowCursor(bool visible) override;
  void SetStayOnTop(bool onTop) override;
  void SetCaption(const std::string& caption) override;
  void SetIdleHandler(bool installed) override { IdleInstalled = installed; }

 private:
  // The frame loop's side of the window (RunFrameLoop).
  bool HandleEvents(uint32_t timeoutMs) override;
  bool TakeCloseRequest() override { return std::exchange(CloseRequested, false); }
  bool WantsFrame() override { return IdleInstalled; }
  uint32_t NowMs() override;
  // What a window's surface holds: the frame last painted, where, and on which surface. A frame
  // at the same place on the same surface only needs its changed parts; anything else (and an
  // expose or a resize) repaints the whole surface with its black bands. A frame composed in the
  // surface itself (FrameMemory) has nothing to copy: only the parts to update are named.
  struct TSurfaceState {
    const TBitmap32* Painted = nullptr;
    SDL_Surface* Surface = nullptr;
    SDL_Surface* Lent = nullptr;         // the surface FrameMemory last gave out
    const TColor32* LentPixels = nullptr;  // and where in it
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool RepaintAll = true;
  };
  // A window over a display other than the primary: black, or (EveryMonitor) a screen.
  struct TOtherScreen {
    SDL_Window* Window = nullptr;
    int32_t Width = 0, Height = 0;
    TSurfaceState State;
  };

  void Dispatch(const SDL_Event& e);
  void WindowEvent(const SDL_WindowEvent& e);
  // Puts a window over every display but the primary (a display that mirrors another gets none).
  void MakeOtherScreens();
  void DropOtherScreens();
  // A display came or went: the other windows again, and the form told when they are screens.
  void DisplaysChanged();
  void ShowOtherScreens();
  void PaintBlack(SDL_Window* w);
  // The window and state of screen `index`; null when there is no such screen.
  SDL_Window* ScreenWindow(int32_t index, TSurfaceState*& state);
  void PaintOn(SDL_Window* w, TSurfaceState& state, const TBitmap32& frame, int32_t x, int32_t y,
               std::span<const TRect> changed);
  TOtherScreen* OtherOfWindow(uint32_t windowId);

  TSurfaceState MainState;
  std::vector<SDL_Rect> Updates;

  TKind Kind;
  SDL_Window* Main = nullptr;
  std::vector<TOtherScreen> Others;  // over the other displays
  bool Shown = false;
  SDL_Rect Screen{0, 0, 0, 0};
  int32_t Width = 0, Height = 0;
  TFormEvents* Form = nullptr;
  bool CloseRequested = false;
  bool IdleInstalled = false;
};

}  // namespace lumi
