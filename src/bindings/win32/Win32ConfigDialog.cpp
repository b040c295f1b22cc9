#include "bindings/win32/Win32ConfigDialog.hpp"

#include <commctrl.h>

#include <algorithm>

#include "bindings/win32/Win32Gdi.hpp"
#include "platform/os/win32/Wide.hpp"
#include "settings/FConfig.hpp"

namespace lumi {

namespace {

constexpr int kClientWidth = 456, kClientHeight = 323;
constexpr wchar_t kCaption[] = L"Configuration";
constexpr wchar_t kDialogClass[] = L"LumiscapeConfigDialog";
constexpr wchar_t kPreviewClass[] = L"LumiscapeConfigPreview";
constexpr UINT_PTR kAnimTimer = 1;

enum TControlId : int {
  kIdSpeed = 100,
  kIdReset,
  kIdClockPos,
  kIdCheckFirst = 200,  // + TConfigCheck
};

struct TCheckPlace {
  TConfigCheck Box;
  int Top;
  const wchar_t* Caption;
  void (TfmCOnfig::*Handler)();
};
const TCheckPlace kChecks[] = {
    {TConfigCheck::Stretch, 80, L"Stretch", &TfmCOnfig::cbStretchClick},
    {TConfigCheck::Proportional, 98, L"Proportional", &TfmCOnfig::cbStretchClick},
    {TConfigCheck::Sound, 117, L"Sound", &TfmCOnfig::cbSoundClick},
    {TConfigCheck::Music, 135, L"Music", &TfmCOnfig::cbSoundClick},
    {TConfigCheck::ShowClock, 153, L"Show Clock", &TfmCOnfig::cbSoundClick},
    {TConfigCheck::AutoPreview, 206, L"Auto Preview", &TfmCOnfig::CheckBox1Click},
};

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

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
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = &PreviewProc;
  wc.hIcon = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kPreviewClass;
  RegisterClassExW(&wc);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  Font = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW bold = metrics.lfMessageFont;
  bold.lfWeight = FW_BOLD;
  BoldFont = CreateFontIndirectW(&bold);

  // Without WS_CLIPCHILDREN: the frames and the group box are drawn over the dialog's face.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = r.right - r.left, h = r.bottom - r.top;
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kDialogClass, kCaption, style,
                           work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, w,
                           h, IsWindow(owner) ? owner : nullptr, nullptr, instance, this);

  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD st, int x, int y, int cw, int ch, int id,
                   DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | st, x, y, cw, ch, Window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    SendMessageW(c, WM_SETFONT, WPARAM(Font), FALSE);
    return c;
  };
  // The picture on the left inside a sunken frame, the scene's title and description under it.
  child(L"STATIC", L"", SS_ETCHEDFRAME, 17, 18, 259, 195, 0);
  Preview = child(kPreviewClass, L"", 0, 25, 26, TfmCOnfig::kPreviewWidth, TfmCOnfig::kPreviewHeight, 0);
  Title = child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 20, 223, 257, 16, 0);
  SendMessageW(Title, WM_SETFONT, WPARAM(BoldFont), FALSE);
  Description = child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 21, 244, 251, 72, 0);

  // The options on the right.
  child(L"BUTTON", L"", BS_GROUPBOX, 289, 12, 160, 237, 0);
  child(L"STATIC", L"Speed", SS_CENTER, 289, 25, 160, 16, 0);
  Speed = child(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 294, 44, 150, 26, kIdSpeed);
  SendMessageW(Speed, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
  SendMessageW(Speed, TBM_SETTICFREQ, 5, 0);
  SendMessageW(Speed, TBM_SETPAGESIZE, 0, 5);
  child(L"BUTTON", L"Reset", BS_PUSHBUTTON, 328, 72, 82, 21, kIdReset);
  for (const TCheckPlace& c : kChecks)
    Boxes[size_t(c.Box)] = child(L"BUTTON", c.Caption, BS_AUTOCHECKBOX | WS_TABSTOP, 296, 19 + c.Top, 140, 17,
                                 kIdCheckFirst + int(c.Box));
  ClockPos = child(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 312, 191, 129, 120, kIdClockPos);
  for (const wchar_t* item : {L"Top Left", L"Top Right", L"Bottom Left", L"Bottom Right"})
    SendMessageW(ClockPos, CB_ADDSTRING, 0, LPARAM(item));
  SendMessageW(ClockPos, CB_SETCURSEL, WPARAM(-1), 0);
  // Auto Preview sits below the clock corner list.
  SetWindowPos(Box(TConfigCheck::AutoPreview), nullptr, 296, 225, 140, 17, SWP_NOZORDER);

  child(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 292, 282, 75, 25, IDOK);
  child(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 372, 282, 75, 25, IDCANCEL);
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
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      win32::CopyFramePart(dc, self->Picture, 0, 0, RECT{0, 0, self->Picture.Width, self->Picture.Height});
    } else {
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void TWin32ConfigControls::Raise(void (TfmCOnfig::*handler)()) {
  if (Form && Open) (Form->*handler)();
}

LRESULT TWin32ConfigControls::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK && code == BN_CLICKED) Raise(&TfmCOnfig::MyButton21Click);
      else if (id == IDCANCEL) Raise(&TfmCOnfig::btnCancelClick);
      else if (id == kIdReset && code == BN_CLICKED) Raise(&TfmCOnfig::SpeedButton6Click);
      else if (id >= kIdCheckFirst && id < kIdCheckFirst + 6 && code == BN_CLICKED) {
        for (const TCheckPlace& c : kChecks)
          if (kIdCheckFirst + int(c.Box) == id) Raise(c.Handler);
      }
      return 0;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == Speed && LOWORD(wp) != TB_ENDTRACK) Raise(&TfmCOnfig::tbSpeedChange);
      return 0;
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
  SendMessageW(Speed, TBM_SETPOS, TRUE, std::clamp(position, 0, 20));
}
int32_t TWin32ConfigControls::ClockPosIndex() const {
  const LRESULT i = SendMessageW(ClockPos, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? -1 : int32_t(i);
}
void TWin32ConfigControls::SetClockPosIndex(int32_t index) {
  SendMessageW(ClockPos, CB_SETCURSEL, index >= 0 && index < 4 ? WPARAM(index) : WPARAM(-1), 0);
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
