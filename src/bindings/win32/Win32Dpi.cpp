/*
 * Answers DPI questions through per-monitor calls looked up in user32 at run time, so the program
 * still starts where they do not exist. Each public function that has such a call looks it up
 * once, keeps the pointer in a function-local static and falls back to the older system-wide call.
 */
#include "bindings/win32/Win32Dpi.hpp"

namespace lumi::win32 {

namespace {

// Null when user32 does not export the name, which callers must test before calling. TFunction has
// to match the export's real signature, since the cast checks nothing.
template <class TFunction>
TFunction User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using TSystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

// What the calls without a DPI of their own answer for: the system's DPI.
UINT SystemDpi() {
  // The null window gives the DC of the whole screen, which has to be released again. If it cannot
  // be had, the design DPI stands in, so callers can divide by the result.
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : kDesignDpi;
}

}  // namespace

UINT DpiOfWindow(HWND window) {
  static const auto getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    // GetDpiForWindow answers 0 for an invalid window, which also leads to the system's DPI.
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return dpi;
  }
  return SystemDpi();
}

// 10 units at 144 DPI give 10 * 144 / 96 = 15 pixels.
int Scaled(int value, UINT dpi) { return MulDiv(value, int(dpi), int(kDesignDpi)); }

void AdjustFrameForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjustForDpi = User32Function<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
  // FALSE: the window has no menu bar to make room for. The fallback below sizes the frame without
  // regard to `dpi`.
  if (adjustForDpi && adjustForDpi(&r, style, FALSE, exStyle, dpi)) return;
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

LOGFONTW MessageFontForDpi(UINT dpi) {
  static const auto infoForDpi = User32Function<TSystemParametersInfoForDpi>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (infoForDpi && infoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return metrics.lfMessageFont;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Without the call for a DPI the font comes at the system's DPI.
  metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(SystemDpi()));
  // lfHeight keeps its sign in the scaling: -12 at a system DPI of 96 becomes -18 at 144.
  return metrics.lfMessageFont;
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto metricsForDpi = User32Function<TGetSystemMetricsForDpi>("GetSystemMetricsForDpi");
  if (metricsForDpi) return metricsForDpi(index, dpi);
  // Without the call for a DPI the metric comes at the system's DPI.
  return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

}  // namespace lumi::win32
