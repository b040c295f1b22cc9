/*
 * Puts the scene's frames on the desktop through one main window and, in the full-screen kinds,
 * further windows over the other monitors, and turns window messages into calls on the attached
 * form. Run hands control to the frame loop, which comes back through HandleEvents to empty the
 * message queue; closing travels as a flag that the loop collects. Frames arrive through Paint or
 * PaintScreen and end in PaintOn, which notes them in the window's paint state so that WM_PAINT
 * can repeat them. The form has to be attached before Run, which otherwise returns at once.
 */
#include "bindings/win32/Win32Window.hpp"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "bindings/win32/Win32Dpi.hpp"
#include "bindings/win32/Win32Gdi.hpp"
#include "platform/os/win32/Wide.hpp"

namespace lumi {

namespace {

constexpr wchar_t kMainClass[] = L"LumiscapeSaverWindow";
constexpr wchar_t kCoverClass[] = L"LumiscapeCoverWindow";

// Window classes belong to the process, so they are registered for the first window and reused by
// later ones. Both classes share one procedure; OnMessage tells the windows apart by handle, not
// by class.
void RegisterClasses(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  // The caption's small icon from the 16-pixel image rather than the large one shrunk.
  wc.hIconSm = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kMainClass;
  RegisterClassExW(&wc);
  wc.lpszClassName = kCoverClass;
  RegisterClassExW(&wc);
}

// Primary stays empty when the enumeration reports no primary monitor; the constructor takes that
// as the sign to fall back on the system metrics.
struct TMonitors {
  RECT Primary{0, 0, 0, 0};
  std::vector<RECT> Others;
};

// Returns TRUE even for a monitor that cannot be queried, since FALSE would end the enumeration
// and lose the monitors after it.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& m = *reinterpret_cast<TMonitors*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    m.Primary = info.rcMonitor;
  else
    m.Others.push_back(info.rcMonitor);
  return TRUE;
}

// The popup style has no frame, so a full-screen window's client area equals its monitor's
// rectangle. The tool-window style keeps these windows off the task bar and out of the Alt+Tab
// list.
constexpr DWORD kStandAloneStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;
constexpr DWORD kFullScreenExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

}  // namespace

TWin32Window::TWin32Window(TKind kind, const std::string& title) : Kind(kind) {
  RegisterClasses(&WndProc);
  TMonitors monitors;
  EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.Primary.right <= monitors.Primary.left)
    monitors.Primary = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  Screen = monitors.Primary;
  const std::wstring caption = win32::Widen(title);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Main is still null while CreateWindowExW runs, so messages sent during creation are not taken
  // for the main window's. That is why the client size is read explicitly at the end.
  if (kind != TKind::StandAlone) {
    Main = CreateWindowExW(kFullScreenExStyle, kMainClass, caption.c_str(), kFullScreenStyle, Screen.left, Screen.top,
                           Screen.right - Screen.left, Screen.bottom - Screen.top, nullptr, nullptr, instance, this);
  } else {
    // The design size stands until the form places the window, then in the monitor's pixels.
    RECT r{0, 0, kDesignWidth, kDesignHeight};
    // The design size is meant for the client area, so the frame is added before centring. On a
    // screen 1920 wide, a frame 816 wide starts (1920 - 816) / 2 = 552 pixels from the screen's
    // left edge.
    win32::AdjustFrameForDpi(r, kStandAloneStyle, 0, win32::DpiOfWindow(nullptr));
    const int w = r.right - r.left, h = r.bottom - r.top;
    Main = CreateWindowExW(0, kMainClass, caption.c_str(), kStandAloneStyle,
                           Screen.left + (Screen.right - Screen.left - w) / 2,
                           Screen.top + (Screen.bottom - Screen.top - h) / 2, w, h, nullptr, nullptr, instance, this);
  }
  // The destructor does not run when a constructor throws; at this point no window exists yet that
  // it would have to destroy.
  if (!Main) throw std::runtime_error("cannot create the window: " + win32::ErrorText(GetLastError()));
  if (kind != TKind::StandAlone) MakeOtherScreens(monitors.Others);
  ReadClientSize();
}

void TWin32Window::MakeOtherScreens(const std::vector<RECT>& monitors) {
  // Starts with the primary monitor's rectangle, so that a monitor mirroring the primary gets no
  // window either.
  std::vector<RECT> covered{Screen};
  for (const RECT& m : monitors) {
    // A monitor that mirrors another shows what that one's window shows.
    if (std::any_of(covered.begin(), covered.end(), [&](const RECT& c) { return EqualRect(&c, &m) != 0; })) continue;
    covered.push_back(m);
    // Main is the owner, which keeps these windows above it and ties their lifetime to it, so Main
    // must exist first. A window that cannot be made is skipped and the remaining monitors are
    // still served.
    HWND w = CreateWindowExW(kFullScreenExStyle, kCoverClass, L"", kFullScreenStyle, m.left, m.top, m.right - m.left,
                             m.bottom - m.top, Main, nullptr, GetModuleHandleW(nullptr), this);
    if (!w) continue;
    TOtherScreen other;
    other.Handle = w;
    RECT r;
    if (GetClientRect(w, &r)) other.Width = r.right - r.left, other.Height = r.bottom - r.top;
    Others.push_back(other);
  }
}

void TWin32Window::DropOtherScreens() {
  // Cleared first: a message that arrives while they go finds none of them.
  std::vector<TOtherScreen> gone;
  gone.swap(Others);
  for (const TOtherScreen& o : gone) DestroyWindow(o.Handle);
}

// Shown without activation, so that the keyboard focus stays with the main window. UpdateWindow
// has them painted at once instead of when the queue is next emptied.
void TWin32Window::ShowOtherScreens() {
  for (TOtherScreen& o : Others) {
    o.State.RepaintAll = true;
    ShowWindow(o.Handle, SW_SHOWNOACTIVATE);
    UpdateWindow(o.Handle);
  }
}

void TWin32Window::DisplaysChanged() {
  if (Kind == TKind::StandAlone) return;
  TMonitors monitors;
  EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  // The windows are rebuilt before the form is told, so that CountScreens and ScreenAt already
  // answer for the new set. Their paint states are fresh, so the first frame on each goes out
  // whole.
  DropOtherScreens();
  MakeOtherScreens(monitors.Others);
  if (Shown) ShowOtherScreens();
  if (Kind == TKind::EveryMonitor && Form) Form->FormScreensChanged();
}

// The pointer leads into the vector and is good only until Others is rebuilt. Null for a window
// still being created or already dropped.
TWin32Window::TOtherScreen* TWin32Window::OtherOfWindow(HWND hwnd) {
  for (TOtherScreen& o : Others)
    if (o.Handle == hwnd) return &o;
  return nullptr;
}

TWin32Window::~TWin32Window() {
  ShowCursor(true);
  // Before Main: destroying an owner destroys the windows it owns, and Others would then hold dead
  // handles.
  DropOtherScreens();
  if (Main) DestroyWindow(Main);
  // What the destroyed windows left in the queue concerns nobody any more.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
  }
}

LRESULT CALLBACK TWin32Window::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The creation parameter is the object itself, stored here for the messages that follow. Windows
  // sends a few messages even before this one; those find no object and go to the default
  // procedure.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->OnMessage(hwnd, msg, wp, lp);
}

LRESULT TWin32Window::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const bool isMain = hwnd == Main;
  switch (msg) {
    case WM_CLOSE:
      // The default procedure would destroy the window while the form still uses it; the flag lets
      // the loop end in order.
      CloseRequested = true;
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the frame
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also marks the exposed area as valid; without it Windows would keep sending
      // WM_PAINT.
      HDC dc = BeginPaint(hwnd, &ps);
      TOtherScreen* other = isMain ? nullptr : OtherOfWindow(hwnd);
      if (isMain) {
        PaintWhole(dc, MainState, Width, Height);
      } else if (other && Kind == TKind::EveryMonitor) {
        PaintWhole(dc, other->State, other->Width, other->Height);
      } else {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      if (isMain) {
        const int32_t w = Width, h = Height;
        ReadClientSize();
        // The form hears only of a real change in size, and the next frame then goes out whole
        // even if it is the same bitmap at the same place.
        if ((w != Width || h != Height) && Form) {
          MainState.RepaintAll = true;
          Form->FormResize();
        }
      } else if (TOtherScreen* o = OtherOfWindow(hwnd)) {
        const int32_t w = o->Width, h = o->Height;
        o->Width = LOWORD(lp);
        o->Height = HIWORD(lp);
        o->State.RepaintAll = true;
        if (Kind == TKind::EveryMonitor && (w != o->Width || h != o->Height) && Form) Form->FormScreensChanged();
      }
      return 0;
    case WM_DISPLAYCHANGE:
      // Every top-level window hears of it; the main one answers for them all.
      if (isMain) DisplaysChanged();
      return 0;
    case WM_SETCURSOR:
      // Only over the client area, so a framed window keeps its sizing cursors at the edges.
      // Without TRUE here the default procedure would bring the class arrow back on the next mouse
      // move.
      if (CursorHidden && LOWORD(lp) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      // Dispatching drops mouse and key messages that arrive while the form is still inside one of
      // its input handlers, for instance when that handler pumps messages itself.
      if (Form && !Dispatching) {
        // Desktop coordinates, so that a move from one monitor's window to another's counts as
        // the distance it really is.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // On a monitor whose left edge is at -1920, client x 100 becomes desktop x -1820.
        ClientToScreen(hwnd, &p);
        Dispatching = true;
        Form->FormMouseMove(p.x, p.y);
        Dispatching = false;
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (Form && !Dispatching) {
        Dispatching = true;
        Form->FormMouseDown();
        Dispatching = false;
      }
      return 0;
    case WM_KEYDOWN:
    // Handled here and not passed on, so Alt+F4 reaches the form as a key press; the default
    // procedure would have made a close command of it.
    case WM_SYSKEYDOWN:
      if (Form && !Dispatching) {
        Dispatching = true;
        Form->FormKeyDown();
        Dispatching = false;
      }
      return 0;
    case WM_ENDSESSION:
      // Log-off or shut-down: the process ends once this returns, so the close runs now and the
      // scene folder goes with it.
      if (wp && Form && !SessionEnded) {
        SessionEnded = true;
        Form->FormClose();
        Form->FormDestroy();
      }
      return 0;
    case WM_DPICHANGED:
      // Moved onto a monitor of another DPI: the scene keeps its pixels, the frame takes the new
      // monitor's size. The full-screen windows keep covering their monitors as they are.
      if (isMain && Kind == TKind::StandAlone) {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
        RECT r{0, 0, Width, Height};
        win32::AdjustFrameForDpi(r, DWORD(GetWindowLongPtrW(Main, GWL_STYLE)),
                                 DWORD(GetWindowLongPtrW(Main, GWL_EXSTYLE)), HIWORD(wp));
        SetWindowPos(Main, nullptr, suggested.left, suggested.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The full-screen saver is not moved, sized or switched away from by the system menu; a
      // second saver start asks it to stay.
      if (Kind != TKind::StandAlone && ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_MONITORPOWER))
        return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void TWin32Window::ReadClientSize() {
  RECT r;
  if (GetClientRect(Main, &r)) {
    Width = r.right - r.left;
    Height = r.bottom - r.top;
  }
}

void TWin32Window::Show() {
  ShowOtherScreens();
  ShowWindow(Main, SW_SHOW);
  if (Kind != TKind::StandAlone) {
    SetWindowPos(Main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Main);
  }
  SetFocus(Main);
  ReadClientSize();
  MainState.RepaintAll = true;
  // From now on DisplaysChanged also shows the windows it makes anew.
  Shown = true;
  InvalidateRect(Main, nullptr, FALSE);
  UpdateWindow(Main);
}

void TWin32Window::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Zero or negative sizes become one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The client area goes where the form asks, counted from the primary monitor's corner.
  RECT r{0, 0, width, height};
  const DWORD style = DWORD(GetWindowLongPtrW(Main, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLongPtrW(Main, GWL_EXSTYLE));
  win32::AdjustFrameForDpi(r, style, exStyle, win32::DpiOfWindow(Main));
  // The frame reaches to negative coordinates around a client area at 0,0. With 8 pixels of frame
  // on the left and 31 on top, a request for 100,100 puts the window at 92,69 on a primary monitor
  // at the origin.
  OffsetRect(&r, Screen.left + left, Screen.top + top);
  if (Kind == TKind::StandAlone) KeepTitleBarOnWorkArea(r);
  SetWindowPos(Main, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Read after SetWindowPos on purpose: it normally delivers WM_SIZE before returning, and that
  // handler has then updated the size and told the form. The comparison finds a difference only
  // when this did not happen, so the form is not told twice.
  const int32_t w = Width, h = Height;
  ReadClientSize();
  if (w != Width || h != Height) {
    MainState.RepaintAll = true;
    if (Form) Form->FormResize();
  }
}

void TWin32Window::KeepTitleBarOnWorkArea(RECT& frame) const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &info)) return;
  // A window as large as the screen, centred, would have its title bar above the top edge (or
  // under the task bar), where it can be neither seen nor dragged: its top-left corner moves
  // onto the work area; the rest may hang over the far edges.
  const RECT& work = info.rcWork;
  // Shifts only right and down. With a work area starting at 0,40, a frame at -8,-31 moves by 8
  // and 71; one already inside stays put.
  OffsetRect(&frame, std::max<LONG>(work.left - frame.left, 0), std::max<LONG>(work.top - frame.top, 0));
}

// Painted is a plain pointer to the caller's bitmap, so that bitmap must stay alive while the
// window can still be exposed. Before the first frame an empty bitmap stands in.
void TWin32Window::PaintWhole(HDC dc, const TPaintState& state, int32_t width, int32_t height) {
  if (state.Painted)
    win32::CopyFrame(dc, *state.Painted, state.X, state.Y, width, height);
  else
    win32::CopyFrame(dc, TBitmap32(), 0, 0, width, height);
}

void TWin32Window::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  PaintOn(Main, MainState, Width, Height, frame, x, y, changed);
}

int32_t TWin32Window::CountScreens() const {
  return Kind == TKind::EveryMonitor ? 1 + int32_t(Others.size()) : 1;
}

// With two other monitors, index 2 gives Others[1]. An index out of range gets the main window's
// size, whereas PaintScreen ignores it.
TScreen TWin32Window::ScreenAt(int32_t index) const {
  if (Kind == TKind::EveryMonitor && index > 0 && size_t(index) <= Others.size()) {
    const TOtherScreen& o = Others[size_t(index - 1)];
    return {o.Width, o.Height, false};
  }
  return {Width, Height, true};
}

void TWin32Window::PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                               std::span<const TRect> changed) {
  if (index == 0) {
    Paint(frame, x, y, changed);
  } else if (Kind == TKind::EveryMonitor && index > 0 && size_t(index) <= Others.size()) {
    TOtherScreen& o = Others[size_t(index - 1)];
    PaintOn(o.Handle, o.State, o.Width, o.Height, frame, x, y, changed);
  }
}

void TWin32Window::PaintOn(HWND hwnd, TPaintState& state, int32_t width, int32_t height, const TBitmap32& frame,
                           int32_t x, int32_t y, std::span<const TRect> changed) {
  // The changed parts suffice only if the window already shows this very bitmap, of the same size,
  // at the same place. Otherwise the list is ignored and the frame goes out whole; if nothing
  // differs and the list is empty, nothing is drawn.
  const bool same = !state.RepaintAll && &frame == state.Painted && x == state.X && y == state.Y &&
                    frame.Width() == state.Width && frame.Height() == state.Height;
  // Recorded before drawing, because PaintWhole takes the frame and its position from the state.
  state.Painted = &frame;
  state.X = x;
  state.Y = y;
  state.Width = frame.Width();
  state.Height = frame.Height();
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  if (!same) {
    state.RepaintAll = false;
    PaintWhole(dc, state, width, height);
  } else {
    for (const TRect& c : changed) win32::CopyFramePart(dc, frame, x, y, RECT{c.Left, c.Top, c.Right, c.Bottom});
  }
  ReleaseDC(hwnd, dc);
}

void TWin32Window::ShowCursor(bool visible) {
  // The system keeps a counter, not a switch, so repeated calls must not reach it. The destructor
  // relies on this to undo a hidden cursor exactly once.
  if (CursorHidden == !visible) return;
  CursorHidden = !visible;
  ::ShowCursor(visible ? TRUE : FALSE);
  // WM_SETCURSOR comes only with mouse activity, so a resting pointer over the main window is
  // changed here directly.
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) == Main) SetCursor(visible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}

void TWin32Window::SetStayOnTop(bool onTop) {
  SetWindowPos(Main, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWin32Window::SetCaption(const std::string& caption) { SetWindowTextW(Main, win32::Widen(caption).c_str()); }

bool TWin32Window::DispatchQueued() {
  MSG msg;
  bool any = false;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    any = true;
    // A quit message becomes an ordinary close request, and what is queued behind it waits for the
    // next call.
    if (msg.message == WM_QUIT) {
      CloseRequested = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return any;
}

bool TWin32Window::HandleEvents(uint32_t timeoutMs) {
  // Waits only when the queue was empty, and at most timeoutMs; a new message ends the wait early
  // and is dispatched before returning.
  if (!DispatchQueued() && timeoutMs > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
    DispatchQueued();
  }
  return true;
}

// The tick count wraps to zero after about 49.7 days; differences taken in unsigned 32-bit
// arithmetic stay right across the wrap.
uint32_t TWin32Window::NowMs() { return ::GetTickCount(); }

void TWin32Window::Run(const std::atomic<bool>* stop) {
  if (!Form) return;
  RunFrameLoop(*Form, *this, stop);
  // The windows are only hidden here; they and their handles last until the destructor.
  for (const TOtherScreen& o : Others) ShowWindow(o.Handle, SW_HIDE);
  ShowWindow(Main, SW_HIDE);
}

}  // namespace lumi
