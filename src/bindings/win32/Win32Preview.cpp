/*
 * Watches and draws into a window that belongs to another program and can vanish at any time, so
 * each call looks at the handle or its device context afresh.
 */
#include "bindings/win32/Win32Preview.hpp"

#include "bindings/win32/Win32Gdi.hpp"

namespace lumi {

IForeignWindow::TState TWin32ForeignWindow::State() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (!IsWindow(Window)) return TState::Gone;
  return IsWindowVisible(Window) ? TState::Viewable : TState::Hidden;
}

bool TWin32ForeignWindow::Size(int32_t& w, int32_t& h) {
  RECT r;
  // On failure w and h stay as they were.
  if (!IsWindow(Window) || !GetWindowRect(Window, &r)) return false;
  w = r.right - r.left;
  h = r.bottom - r.top;
  return true;
}

void TWin32ForeignWindow::Put(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH) {
  HDC dc = GetDC(Window);
  if (!dc) return;
  win32::CopyFrame(dc, frame, x, y, windowW, windowH);
  // GDI batches drawing calls; the flush sends them off before the pixel is read back.
  GdiFlush();
  GetPixel(dc, x, y);
  ReleaseDC(Window, dc);
}

}  // namespace lumi
