#include "bindings/win32/Win32ConfigDialog.hpp"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "bindings/win32/Win32Dpi.hpp"
#include "bindings/win32/Win32Gdi.hpp"
#include "platform/os/win32/Wide.hpp"
#include "settings/ConfigLayout.hpp"
#include "settings/FConfig.hpp"

namespace lumi {

namespace {

constexpr wchar_t kCaption[] = L"Configuration";
constexpr wchar_t kDialogClass[] = L"LumiscapeConfigDialog";
constexpr wchar_t kPreviewClass[] = L"LumiscapeConfigPreview";
constexpr UINT_PTR kAnimTimer = 1;
constexpr int kSpeedThumbLength = 15;  // tbSpeed's thumb, in design units

// A control's id: its index in the table from here on; OK and Cancel keep the ids the dialog
// manager sends for Enter and Escape.
constexpr int kIdFirst = 100;

int ControlId(const TConfigControl& c, size_t index) {
  return c.Role == TConfigRole::OkButton ? IDOK : c.Role == TConfigRole::CancelButton ? IDCANCEL : kIdFirst + int(index);
}

TConfigHandler HandlerOfId(int id) {
  for (size_t i = 0; i < kConfigControls.size(); ++i)
    if (ControlId(kConfigControls[i], i) == id) return kConfigControls[i].Handler;
  return TConfigHandler::NoHandler;
}

// Native controls need a little more room than the design gives some of them: a line of the
// system's font, a group box's caption band above its frame, a track bar's thumb and ticks, a
// drop-down list's open height. In design units. A check box's width is its caption's, measured
// at the DPI by CheckBoxWidth.
RECT NativePlace(const TConfigControl& c) {
  const TRect r = ClientPlace(c);
  RECT n{r.Left, r.Top, r.Right, r.Bottom};
  switch (c.Role) {
    case TConfigRole::Title: n.bottom = n.top + 16; break;
    case TConfigRole::Description: n.bottom = n.top + 72; break;
    case TConfigRole::OptionsPanel: n.top -= 7; break;
    case TConfigRole::Label: {
      // Centred over the whole panel.
      const TRect panel = ClientPlace(ConfigControl(c.Parent));
      n = RECT{panel.Left, r.Top, panel.Right, r.Top + 16};
      break;
    }
    case TConfigRole::SpeedBar: n.right += 2, n.bottom = n.top + 26; break;
    case TConfigRole::ResetButton: n.top += 2, n.bottom += 4; break;
    case TConfigRole::ClockPosList: n.bottom = n.top + 120; break;
    default: break;
  }
  return n;
}

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

RECT ScaledRect(const RECT& r, UINT dpi) {
  return RECT{win32::Scaled(r.left, dpi), win32::Scaled(r.top, dpi), win32::Scaled(r.right, dpi),
              win32::Scaled(r.bottom, dpi)};
}

// What a check box needs for its whole caption in `font`, in pixels: the check glyph at `dpi`, the
// gap the button leaves before its text (an average character: half of it before the text and
// the focus rectangle round it), the text, and a pixel of the focus rectangle either side.
int CheckBoxWidth(HWND box, HFONT font, UINT dpi) {
  const int length = GetWindowTextLengthW(box);
  std::wstring caption(size_t(length) + 1, L'\0');
  caption.resize(size_t(GetWindowTextW(box, caption.data(), length + 1)));
  HDC dc = GetDC(box);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE text{};
  GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &text);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return win32::SystemMetricForDpi(SM_CXMENUCHECK, dpi) + metrics.tmAveCharWidth + text.cx + 2;
}

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace

TWin32ConfigControls::TWin32ConfigControls(HWND owner, const std::atomic<bool>* stop) : Owner(owner), Stop(stop) {
  RegisterClasses();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = &PreviewProc;
  wc.hIcon = nullptr;
  wc.hIconSm = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kPreviewClass;
  RegisterClassExW(&wc);

  // Centred on the work area of the owner's monitor (the primary one without an owner). The
  // window is made there first, so that it knows that monitor's DPI before it takes its size.
  if (!IsWindow(owner)) Owner = owner = nullptr;
  const POINT origin{0, 0};
  HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                           : MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(monitor, &info)) work = info.rcWork;
  // Without WS_CLIPCHILDREN: the frames and the group box are drawn over the dialog's face.
  Window = CreateWindowExW(kDialogExStyle, kDialogClass, kCaption, kDialogStyle, work.left, work.top,
                           kConfigDesignWidth, kConfigDesignHeight, owner, nullptr, instance, this);
  if (!Window) return;
  Controls.assign(kConfigControls.size(), nullptr);
  for (size_t i = 0; i < kConfigControls.size(); ++i) Build(i);
  LayOut(win32::DpiOfWindow(Window));
  RECT frame;
  GetWindowRect(Window, &frame);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(Window, nullptr, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32ConfigControls::LayOut(UINT dpi) {
  Dpi = dpi;
  if (Font) DeleteObject(Font);
  if (BoldFont) DeleteObject(BoldFont);
  LOGFONTW face = win32::MessageFontForDpi(dpi);
  Font = CreateFontIndirectW(&face);
  face.lfWeight = FW_BOLD;
  BoldFont = CreateFontIndirectW(&face);

  RECT client{0, 0, win32::Scaled(kConfigDesignWidth, dpi), win32::Scaled(kConfigDesignHeight, dpi)};
  win32::AdjustFrameForDpi(client, kDialogStyle, kDialogExStyle, dpi);
  SetWindowPos(Window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (size_t i = 0; i < kConfigControls.size(); ++i) {
    HWND w = Controls[i];
    if (!w) continue;
    const TConfigControl& c = kConfigControls[i];
    const HFONT font = c.Role == TConfigRole::Title ? BoldFont : Font;
    RECT r = ScaledRect(NativePlace(c), dpi);
    if (c.Role == TConfigRole::CheckBox) r.right = r.left + CheckBoxWidth(w, font, dpi);
    SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(w, WM_SETFONT, WPARAM(font), TRUE);
  }
  // The track bar sizes its thumb from its own height once made; it is told again.
  if (Speed) SendMessageW(Speed, TBM_SETTHUMBLENGTH, WPARAM(win32::Scaled(kSpeedThumbLength, dpi)), 0);
  InvalidateRect(Window, nullptr, TRUE);
}

void TWin32ConfigControls::Build(size_t index) {
  const TConfigControl& c = kConfigControls[index];
  const wchar_t* cls = L"STATIC";
  DWORD style = 0;
  switch (c.Role) {
    // The panels that only hold others are no windows here: their children sit on the dialog.
    case TConfigRole::Window:
    case TConfigRole::Panel:
    case TConfigRole::PicturePanel: return;
    // Without WS_CLIPCHILDREN on the dialog, the frames are drawn over its face.
    case TConfigRole::PictureFrame: style = SS_ETCHEDFRAME; break;
    case TConfigRole::Preview: cls = kPreviewClass; break;
    case TConfigRole::Title: style = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS; break;
    case TConfigRole::Description: style = SS_LEFT | SS_NOPREFIX; break;
    case TConfigRole::OptionsPanel: cls = L"BUTTON", style = BS_GROUPBOX; break;
    case TConfigRole::Label: style = SS_CENTER; break;
    case TConfigRole::SpeedBar:
      cls = TRACKBAR_CLASSW, style = TBS_HORZ | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP;
      break;
    case TConfigRole::ResetButton: cls = L"BUTTON", style = BS_PUSHBUTTON; break;
    case TConfigRole::CheckBox: cls = L"BUTTON", style = BS_AUTOCHECKBOX | WS_TABSTOP; break;
    case TConfigRole::ClockPosList: cls = WC_COMBOBOXW, style = CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL; break;
    case TConfigRole::OkButton: cls = L"BUTTON", style = BS_DEFPUSHBUTTON | WS_TABSTOP; break;
    case TConfigRole::CancelButton: cls = L"BUTTON", style = BS_PUSHBUTTON | WS_TABSTOP; break;
  }
  // Placed and given its font by LayOut, at the monitor's DPI.
  // A control without a handler needs no id of its own.
  const int controlId = c.Handler == TConfigHandler::NoHandler ? 0 : ControlId(c, index);
  HWND w = CreateWindowExW(0, cls, win32::Widen(c.Caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, Window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), this);
  Controls[index] = w;
  switch (c.Role) {
    case TConfigRole::Preview: Preview = w; break;
    case TConfigRole::Title: Title = w; break;
    case TConfigRole::Description: Description = w; break;
    case TConfigRole::SpeedBar:
      Speed = w;
      SendMessageW(Speed, TBM_SETRANGE, FALSE, MAKELPARAM(0, kSpeedLastPosition));
      SendMessageW(Speed, TBM_SETTICFREQ, kSpeedTickEvery, 0);
      SendMessageW(Speed, TBM_SETPAGESIZE, 0, kSpeedTickEvery);
      LastSpeedPosition = 0;
      break;
    case TConfigRole::CheckBox: Boxes[size_t(c.Check)] = w; break;
    case TConfigRole::ClockPosList:
      ClockPos = w;
      for (const char* item : kClockCornerNames) SendMessageW(ClockPos, CB_ADDSTRING, 0, LPARAM(win32::Widen(item).c_str()));
      SendMessageW(ClockPos, CB_SETCURSEL, WPARAM(-1), 0);
      break;
    default: break;
  }
}

TWin32ConfigControls::~TWin32ConfigControls() {
  if (Window) DestroyWindow(Window);
  if (Font) DeleteObject(Font);
  if (BoldFont) DeleteObject(BoldFont);
}

LRESULT CALLBACK TWin32ConfigControls::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<TWin32ConfigControls*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->Window) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->OnMessage(msg, wp, lp);
}

LRESULT CALLBACK TWin32ConfigControls::PreviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  if (msg == WM_PAINT) {
    auto* self = reinterpret_cast<TWin32ConfigControls*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    if (self && !self->Picture.Empty()) {
      // The picture comes at the design size; above 100 % it is stretched to the frame.
      win32::StretchFrame(dc, self->Picture, r);
    } else {
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void TWin32ConfigControls::Raise(TConfigHandler handler) {
  if (Form && Open) RaiseHandler(*Form, handler);
}

LRESULT TWin32ConfigControls::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      // Escape reaches Cancel through the dialog manager with a code of its own.
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id != 0 && (code == BN_CLICKED || id == IDCANCEL)) Raise(HandlerOfId(id));
      return 0;
    }
    case WM_HSCROLL:
      // The track bar notifies every step of a drag, a click on the thumb and the end of it:
      // only a new position is a change.
      if (reinterpret_cast<HWND>(lp) == Speed) {
        const int32_t position = SpeedPosition();
        if (position != LastSpeedPosition) {
          LastSpeedPosition = position;
          Raise(ConfigControl(TConfigRole::SpeedBar).Handler);
        }
      }
      return 0;
    case WM_DPICHANGED: {
      // Moved onto a monitor of another DPI: the layout again at its DPI, where Windows suggests.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
      LayOut(HIWORD(wp));
      SetWindowPos(Window, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The preview's frame and the texts stand on the dialog's face.
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      return LRESULT(GetSysColorBrush(COLOR_BTNFACE));
    case WM_TIMER:
      if (wp == kAnimTimer) {
        KillTimer(Window, kAnimTimer);
        if (!TimerOn || !Form) return 0;
        InTimer = true;
        ArmedInTimer = false;
        const uint32_t waitMs = Form->tmrAnimTimer();
        InTimer = false;
        if (TimerOn && !ArmedInTimer) SetTimer(Window, kAnimTimer, std::max<uint32_t>(waitMs, USER_TIMER_MINIMUM), nullptr);
      }
      return 0;
    case WM_CLOSE:
      // The close box leaves without writing, like Cancel but without its handler.
      Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Window, msg, wp, lp);
}

void TWin32ConfigControls::Show() {
  if (Owner && IsWindow(Owner)) EnableWindow(Owner, FALSE);
  ShowWindow(Window, SW_SHOW);
  SetForegroundWindow(Window);
  UpdateWindow(Window);
  Open = true;
}

bool TWin32ConfigControls::Checked(TConfigCheck box) const {
  return SendMessageW(Box(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void TWin32ConfigControls::SetChecked(TConfigCheck box, bool on) {
  SendMessageW(Box(box), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool TWin32ConfigControls::Enabled(TConfigCheck box) const { return IsWindowEnabled(Box(box)) != 0; }
void TWin32ConfigControls::SetEnabled(TConfigCheck box, bool on) { EnableWindow(Box(box), on ? TRUE : FALSE); }
int32_t TWin32ConfigControls::SpeedPosition() const { return int32_t(SendMessageW(Speed, TBM_GETPOS, 0, 0)); }
void TWin32ConfigControls::SetSpeedPosition(int32_t position) {
  // The form raises its own change when it moves the track bar; the user's next move is compared
  // with this position.
  LastSpeedPosition = std::clamp(position, 0, kSpeedLastPosition);
  SendMessageW(Speed, TBM_SETPOS, TRUE, LastSpeedPosition);
}
int32_t TWin32ConfigControls::ClockPosIndex() const {
  const LRESULT i = SendMessageW(ClockPos, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? -1 : int32_t(i);
}
void TWin32ConfigControls::SetClockPosIndex(int32_t index) {
  SendMessageW(ClockPos, CB_SETCURSEL, index >= 0 && index < int32_t(kClockCornerNames.size()) ? WPARAM(index) : WPARAM(-1), 0);
}
void TWin32ConfigControls::SetTitle(const std::string& text) { SetWindowTextW(Title, win32::Widen(text).c_str()); }
void TWin32ConfigControls::SetDescription(const std::string& text) {
  SetWindowTextW(Description, win32::Widen(text).c_str());
}

void TWin32ConfigControls::ShowPreview(const TBitmap32& picture) {
  Picture = picture;
  InvalidateRect(Preview, nullptr, FALSE);
  UpdateWindow(Preview);
}

void TWin32ConfigControls::FocusPanel() { SetFocus(Window); }

void TWin32ConfigControls::SetTimerEnabled(bool enabled) {
  KillTimer(Window, kAnimTimer);
  TimerOn = enabled;
  if (!enabled) return;
  // The first call comes at once (with the next turn of the loop).
  SetTimer(Window, kAnimTimer, USER_TIMER_MINIMUM, nullptr);
  if (InTimer) ArmedInTimer = true;
}

void TWin32ConfigControls::Close() {
  if (!Open) return;
  if (Form) Form->FormClose();
  SetTimerEnabled(false);
  if (Owner && IsWindow(Owner)) EnableWindow(Owner, TRUE);
  ShowWindow(Window, SW_HIDE);
  Open = false;
}

void TWin32ConfigControls::ShowMessage(const std::string& text) {
  MessageBoxW(Window, win32::Widen(text).c_str(), kCaption, MB_OK | MB_ICONWARNING);
}

int RunConfigDialog(const std::string& exePath, HWND owner, const std::atomic<bool>* stop) {
  TWin32ConfigControls controls(owner, stop);
  if (!controls.Handle()) return 1;
  TfmCOnfig form(exePath, controls);
  controls.Attach(form);
  // Shown first, so that a message of the start has the dialog as its parent.
  controls.Show();
  form.FormShow();
  MSG msg;
  while (controls.IsOpen()) {
    if (stop && stop->load()) {
      form.btnCancelClick();
      break;
    }
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        form.btnCancelClick();
        break;
      }
      // Tab, the arrow keys, Enter for OK and Escape for Cancel, as in any dialog.
      if (IsDialogMessageW(controls.Handle(), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  controls.Close();
  form.FormClose();
  return 0;
}

}  // namespace lumi
