/*
 * Serves a Wayland session by making the full-screen saver itself and handing other windows to the
 * desktop pieces. Preview and settings dialog are X11 windows, so both are refused with an
 * explanation when no X11 display is named.
 */
#include "app/wayland/WaylandPlatform.hpp"

#include <cstdlib>
#include <stdexcept>

#include "app/ErrorReport.hpp"
#include "bindings/wayland/WaylandHost.hpp"

namespace lumi {

std::unique_ptr<IWindowHost> TWaylandPlatform::MakeSaverWindow(const TSaverWindowRequest& request) {
  if (request.Placement != TSaverPlacement::FullScreen) return Desktop.MakeSaverWindow(request);
  try {
    // Only a compositor without the layer shell falls back to a desktop window; other failures
    // reach the caller.
    return std::make_unique<TWaylandHost>();
  } catch (const TNoLayerShell& e) {
    ReportOnStandardError(std::string(e.what()) + ": showing a full-screen window instead");
    return Desktop.MakeSaverWindow(request);
  }
}

namespace {
// A DISPLAY that is set but empty counts as none. Only the name is checked; whether the display
// opens shows later, in the desktop pieces.
bool HaveX11Display() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
}  // namespace

std::unique_ptr<IForeignWindow> TWaylandPlatform::MakePreviewWindow(uint64_t id) {
  if (HaveX11Display()) return Desktop.MakePreviewWindow(id);
  throw std::runtime_error(
      "a preview inside another program's window (/P) needs an X11 display; a Wayland session without "
      "XWayland has none");
}

int TWaylandPlatform::RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                                        const std::atomic<bool>* stop) {
  if (HaveX11Display()) return Desktop.RunSettingsDialog(exePath, owner, stop);
  ReportError(
      "the settings dialog (/C) is an X11 window and needs an X11 display; a Wayland session without XWayland "
      "has none (DISPLAY is not set)");
  return 1;
}

}  // namespace lumi
