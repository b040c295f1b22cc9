#pragma once
// /P: one still picture of the scene's background in the host's window, then the process ends.
#include <atomic>
#include <string>

#include "platform/IForeignWindow.hpp"

namespace lumi {

// Waits until the host shows `window` (at most 30 s, or until `stop` is set), then draws the
// scene's background stretched over it. Returns the exit code: 0 when the picture was drawn or
// there was nothing to draw (no scene, the window went away or never showed).
int PreviewMode(const std::string& exePath, IForeignWindow& window, const std::atomic<bool>* stop = nullptr);

}  // namespace lumi
