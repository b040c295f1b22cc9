#pragma once
// The program's error report on Windows: a message box, the way a GUI program started by
// Windows (the screen-saver host, Explorer) reaches its user, who sees no standard error.
#include <string>

namespace lumi::win32 {

// Shows `text` in a modal message box with an error icon, titled `caption`, in front of the
// other windows, and returns when the user has closed it.
void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace lumi::win32
