#include "bindings/win32/Win32ErrorBox.hpp"

#include <windows.h>

#include "platform/os/win32/Wide.hpp"

namespace lumi::win32 {

void ShowErrorBox(const std::string& caption, const std::string& text) {
  // No owner: the saver's window is gone or hidden by now. Topmost and brought forward, since a
  // saver started by the system has no window of its own in front.
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST | MB_TASKMODAL);
}

}  // namespace lumi::win32
