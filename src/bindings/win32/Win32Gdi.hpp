#pragma once
// Copying TBitmap32 pictures to a GDI device context.
#include <windows.h>

#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi::win32 {

// Copies the part `part` (in the frame's coordinates) of `frame` to `dc` with the frame's top-left
// corner at (x, y).
void CopyFramePart(HDC dc, const TBitmap32& frame, int32_t x, int32_t y, const RECT& part);
// Draws the whole of `frame` stretched over `to` (a plain copy when the sizes agree).
void StretchFrame(HDC dc, const TBitmap32& frame, const RECT& to);
// Copies `frame` at (x, y) into a client area of w x h and paints the rest black.
void CopyFrame(HDC dc, const TBitmap32& frame, int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace lumi::win32
