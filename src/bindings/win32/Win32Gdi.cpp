/*
 * Hands the pixel rows of a TBitmap32 straight to GDI as 32-bit DIBs, with a negative height
 * because the top row comes first. CopyFrame fills what the picture leaves free and passes the
 * picture itself to CopyFramePart. Empty pictures are caught before their rows are touched.
 */
#include "bindings/win32/Win32Gdi.hpp"

#include <algorithm>

namespace lumi::win32 {

void CopyFramePart(HDC dc, const TBitmap32& frame, int32_t x, int32_t y, const RECT& part) {
  if (frame.Empty()) return;
  // Clipping to the frame keeps GDI from reading outside its rows; a part wholly outside ends up
  // empty and draws nothing.
  RECT r{std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0), std::min<LONG>(part.right, frame.Width()),
         std::min<LONG>(part.bottom, frame.Height())};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A top-down 32-bit DIB of the rows r.top .. r.bottom: TColor32 is GDI's BGRA byte order.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = frame.RowPitch();  // the rows' distance
  bi.bmiHeader.biHeight = -(r.bottom - r.top);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // The DIB begins at row r.top, so the source y is 0, but each row begins at column 0, so the
  // source x stays r.left.
  SetDIBitsToDevice(dc, x + r.left, y + r.top, DWORD(r.right - r.left), DWORD(r.bottom - r.top), r.left, 0, 0,
                    UINT(r.bottom - r.top), frame.Row(r.top), &bi, DIB_RGB_COLORS);
}

void StretchFrame(HDC dc, const TBitmap32& frame, const RECT& to) {
  if (frame.Empty()) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = frame.RowPitch();
  bi.bmiHeader.biHeight = -frame.Height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // Halftone averages the pixels a stretch covers, which reads better than dropping or doubling
  // them; it needs the brush origin set afresh.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, frame.Width(), frame.Height(),
                frame.Row(0), &bi, DIB_RGB_COLORS, SRCCOPY);
}

void CopyFrame(HDC dc, const TBitmap32& frame, int32_t x, int32_t y, int32_t w, int32_t h) {
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (frame.Empty()) {
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, black);
    return;
  }
  // w and h must not be negative, or the clamp has no valid range.
  const LONG l = std::clamp(x, 0, w), t = std::clamp(y, 0, h);
  const LONG r = std::clamp(x + frame.Width(), 0, w), b = std::clamp(y + frame.Height(), 0, h);
  // Above, below, left and right of the picture, without overlap. A 100 x 50 frame at (10, 20) in
  // 200 x 100 leaves rows 0..20 and 70..100, and between them columns 0..10 and 110..200. Painting
  // only these avoids a black flash under the picture.
  const RECT bands[4] = {{0, 0, w, t}, {0, b, w, h}, {0, t, l, b}, {r, t, w, b}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  CopyFramePart(dc, frame, x, y, RECT{0, 0, frame.Width(), frame.Height()});
}

}  // namespace lumi::win32
