#pragma once
// Pixels per inch of a window's monitor, and the system metrics that go with them. The programs
// are per-monitor DPI aware (their manifest says so): Windows hands them device pixels and leaves
// the scaling of a design layout to them. The per-monitor calls come from Windows 10 1607 on and
// are looked up at run time; older systems (and Wine without them) get the system's DPI.
#include <windows.h>

namespace lumi::win32 {

// The DPI of the design layouts: 100 %.
inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor `window` is on; the system's where that cannot be known.
UINT DpiOfWindow(HWND window);
// `value` in design units at `dpi`, rounded to the nearest pixel.
int Scaled(int value, UINT dpi);
// The frame rectangle round the client rectangle `r`, for a window of `style` at `dpi`.
void AdjustFrameForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi);
// The system's message font (the dialogs' font) at `dpi`.
LOGFONTW MessageFontForDpi(UINT dpi);
// The system metric `index` (SM_CXMENUCHECK...) at `dpi`.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace lumi::win32
