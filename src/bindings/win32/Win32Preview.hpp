#pragma once
// The host's preview window (/P <HWND>), another program's window the player draws one picture
// into.
#include <windows.h>

#include "platform/IForeignWindow.hpp"

namespace lumi {

class TWin32ForeignWindow final : public IForeignWindow {
 public:
  explicit TWin32ForeignWindow(HWND window) : Window(window) {}

  // Gone when the handle names no window; Viewable once the host shows it. Waiting for it also
  // answers this thread's messages.
  TState State() override;
  // The window's size from its screen rectangle.
  bool Size(int32_t& w, int32_t& h) override;
  // Draws through the window's device context and reads one pixel back: a drawing by another
  // process only reaches the screen under Wine once something reads it.
  void Put(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH) override;

 private:
  HWND Window;
};

}  // namespace lumi
