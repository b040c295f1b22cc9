#pragma once
// /P: one still picture of the scene's background in the host's window, then the process ends.
#include <atomic>
#include <string>

namespace lumi {

// `handleText` is the host window's id (decimal, or 0x hex). Returns the exit code: 0 when the
// picture was drawn or there was nothing to draw (no scene, the window went away); 1 when the id
// is not a number or the display cannot be opened. `stop` (a signal) ends the wait for the window.
int PreviewMode(const std::string& exePath, const std::string& handleText, const std::atomic<bool>* stop = nullptr);

}  // namespace lumi
