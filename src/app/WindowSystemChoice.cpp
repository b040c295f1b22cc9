/*
 * Decides between X11 and Wayland from the options and from what the session offers, and words the
 * message for a session where no window can be made. The functions keep no state: the caller
 * probes the session and passes the findings in.
 */
#include "app/WindowSystemChoice.hpp"

#include <stdexcept>

namespace lumi {

TWindowSystem ChooseWindowSystem(const TPlayerOptions& opts, const TWindowSystemsFound& found) {
  // A forced system is settled before Hosted() is looked at, so it also overrides the X11
  // preference of hosted starts.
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

bool WaylandNamed(const TDisplayNames& names) {
  if (names.Wayland.empty()) return false;
  // "/run/w" passes alone; "wayland-0" passes only with a runtime folder.
  return names.Wayland[0] == '/' || !names.RuntimeDir.empty();
}

// SDL tries the listed drivers in order, so X11 remains a fallback on Wayland.
const char* SdlVideoDrivers(TWindowSystem system) { return system == TWindowSystem::X11 ? "x11" : "wayland,x11"; }

std::string NoDisplayMessage(const TDisplayNames& names) {
  if (!names.X11.empty()) return "cannot open the X display '" + names.X11 + "'";
  if (names.Wayland.empty()) return "no display to show the scene on: neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (!WaylandNamed(names))
    return "no display to show the scene on: DISPLAY is not set, and WAYLAND_DISPLAY '" + names.Wayland +
           "' cannot be found without XDG_RUNTIME_DIR";
  return "no display to show the scene on: DISPLAY is not set, and no Wayland compositor answers at '" +
         names.Wayland + "' (WAYLAND_DISPLAY)";
}

}  // namespace lumi
