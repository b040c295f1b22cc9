#include "app/wayland/WaylandPlatform.hpp"

#include <cstdlib>
#include <stdexcept>

#include "app/ErrorReport.hpp"
#include "bindings/wayland/WaylandHost.hpp"

namespace lumi {

std::unique_ptr<IWindowHost> TWaylandPlatform::MakeSaverWindow(const TSaverWindowRequest& request) {
  if (request.Placement != TSaverPlacement::FullScreen) return Desktop.MakeSaverWindow(request);
  try {
    return std::make_unique<TWaylandHost>();
  } catch (const TNoLayerShell& e) {
    ReportOnStandardError(std::string(e.what()) + ": showing a full-screen window instead");
    return Desktop.MakeSaverWindow(request);
  }
}

std::unique_ptr<IForeignWindow> TWaylandPlatform::MakePreviewWindow(uint64_t id) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return Desktop.MakePreviewWindow(id);
  throw std::runtime_error(
      "a preview inside another program's window (/P) needs an X11 display; a Wayland session without "
      "XWayland has none");
}

}  // namespace lumi
