// Reads what the Wine tests check through Windows' own calls, and prints it for them.
//   win-probe.exe resources FILE   the manifest, the icon group's sizes, the icons as loaded, and
//                                  the version information of a program file
//   win-probe.exe window TITLE     the visible top-level window titled TITLE: its frame, client
//                                  size and monitor work area, and every child control with its
//                                  text, rectangle on the screen, state and the width of its text
//                                  in the dialogs' font (the system's message font)
//   win-probe.exe close TITLE      asks that window to close (WM_CLOSE), as its close box does
// Exit code 1 when the file or the window is not there. The probe is DPI aware: it reads what it
// reads in device pixels, as a grab of the screen shows them, at the DPI the system gives it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}
std::wstring Widen(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), w.data(), n);
  return w;
}

// Icon group directory entries as stored in an RT_GROUP_ICON resource.
#pragma pack(push, 2)
struct TGroupEntry {
  BYTE Width, Height, Colours, Reserved;
  WORD Planes, BitCount;
  DWORD Bytes;
  WORD Id;
};
#pragma pack(pop)

int Resources(const std::string& file) {
  const std::wstring path = Widen(file);
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!m) m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 1;
  if (HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(m, r)));
    std::printf("manifest-begin\n%.*s\nmanifest-end\n", int(SizeofResource(m, r)), bytes);
  }
  if (HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14))) {
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    std::printf("icon-sizes");
    for (WORD i = 0; i < count; ++i) {
      TGroupEntry e;
      std::memcpy(&e, dir + 6 + i * sizeof(TGroupEntry), sizeof e);
      std::printf(" %d", e.Width == 0 ? 256 : int(e.Width));
    }
    std::printf("\n");
  }
  // Each size as Windows loads it: the image it picks, and its pixel at the centre.
  for (int size : {16, 32, 48, 256}) {
    HICON icon = static_cast<HICON>(LoadImageW(m, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    if (!icon) continue;
    ICONINFO info{};
    BITMAP bm{};
    if (GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof bm, &bm))
      std::printf("icon-loaded %d %ldx%ld\n", size, long(bm.bmWidth), long(bm.bmHeight));
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(m);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> data(size);
  if (size && GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT n = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &n) && fixed)
      std::printf("version-fixed %u.%u.%u.%u\n", unsigned(HIWORD(fixed->dwFileVersionMS)),
                  unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)),
                  unsigned(LOWORD(fixed->dwFileVersionLS)));
    for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription", L"OriginalFilename"}) {
      wchar_t* value = nullptr;
      const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
      if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &n) && value)
        std::printf("version %s=%s\n", Narrow(key).c_str(), Narrow(value).c_str());
    }
  }
  return 0;
}

struct TFind {
  std::wstring Title;
  HWND Found = nullptr;
};

BOOL CALLBACK FindVisible(HWND w, LPARAM data) {
  auto& f = *reinterpret_cast<TFind*>(data);
  wchar_t text[512];
  GetWindowTextW(w, text, 512);
  if (IsWindowVisible(w) && f.Title == text) {
    f.Found = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintChild(HWND w, LPARAM) {
  wchar_t cls[128], text[1024];
  GetClassNameW(w, cls, 128);
  GetWindowTextW(w, text, 1024);
  RECT r;
  GetWindowRect(w, &r);
  std::string state = "-";
  if (_wcsicmp(cls, L"Button") == 0) state = SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked";
  if (_wcsicmp(cls, TRACKBAR_CLASSW) == 0) state = "position " + std::to_string(SendMessageW(w, TBM_GETPOS, 0, 0));
  // What the text needs in the dialogs' font, measured here: the control's own font is an object
  // of its process.
  SIZE extent{};
  if (text[0]) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
  }
  std::string flat = Narrow(text);
  for (char& ch : flat)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  std::printf("control\t%s\t%s\t%ld\t%ld\t%ld\t%ld\t%s\t%ld\n", Narrow(cls).c_str(), flat.c_str(), long(r.left),
              long(r.top), long(r.right), long(r.bottom), state.c_str(), long(extent.cx));
  return TRUE;
}

HWND FindWindowTitled(const std::string& title) {
  TFind f{Widen(title)};
  EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&f));
  return f.Found;
}

int Close(const std::string& title) {
  HWND w = FindWindowTitled(title);
  return w && PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 1;
}

int Window(const std::string& title) {
  TFind f{Widen(title), FindWindowTitled(title)};
  if (!f.Found) return 1;
  RECT r, c;
  GetWindowRect(f.Found, &r);
  GetClientRect(f.Found, &c);
  std::printf("frame %ld %ld %ld %ld\n", long(r.left), long(r.top), long(r.right), long(r.bottom));
  std::printf("client %ld %ld\n", long(c.right), long(c.bottom));
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(f.Found, MONITOR_DEFAULTTONEAREST), &info))
    std::printf("work %ld %ld %ld %ld\n", long(info.rcWork.left), long(info.rcWork.top), long(info.rcWork.right),
                long(info.rcWork.bottom));
  EnumChildWindows(f.Found, &PrintChild, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SetProcessDPIAware();
  const std::string what = argv[1];
  if (what == "resources") return Resources(argv[2]);
  if (what == "window") return Window(argv[2]);
  if (what == "close") return Close(argv[2]);
  return 2;
}
