#include "app/WindowSystemChoice.hpp"

#include <stdexcept>

namespace lumi {

TWindowSystem ChooseWindowSystem(const TPlayerOptions& opts, const TWindowSystemsFound& found) {
  if (opts.Backend == "x11") {
    if (!found.X11) throw std::runtime_error("--backend x11: there is no X11 display (DISPLAY is not set)");
    return TWindowSystem::X11;
  }
  if (opts.Backend == "wayland") {
    if (!found.Wayland)
      throw std::runtime_error("--backend wayland: no Wayland compositor is reachable (WAYLAND_DISPLAY)");
    return TWindowSystem::Wayland;
  }
  if (opts.Hosted() && found.X11) return TWindowSystem::X11;
  // Without either, X11 is tried: its error names the display it could not open.
  return found.Wayland ? TWindowSystem::Wayland : TWindowSystem::X11;
}

}  // namespace lumi
