#pragma once
// Which window system a start on Linux plays on: the one --backend names, else Wayland where a
// compositor is reachable, else X11. A screen-saver host's players stay on X11, where the host's
// windows are.
#include <cstdint>
#include <string>

#include "app/PlayerOptions.hpp"

namespace lumi {

enum class TWindowSystem : uint8_t { X11, Wayland };

// What the session offers.
struct TWindowSystemsFound {
  bool Wayland = false;  // $WAYLAND_DISPLAY reaches a compositor
  bool X11 = false;      // $DISPLAY is set
};

// Throws std::runtime_error, naming the option and what is missing, when the forced system is
// not there.
TWindowSystem ChooseWindowSystem(const TPlayerOptions& opts, const TWindowSystemsFound& found);

// The session's display names, as the environment gives them (empty when unset).
struct TDisplayNames {
  std::string X11;          // $DISPLAY
  std::string Wayland;      // $WAYLAND_DISPLAY
  std::string RuntimeDir;   // $XDG_RUNTIME_DIR, where a relative WAYLAND_DISPLAY is looked for
};

// Whether the session names a compositor that can be asked at all: WAYLAND_DISPLAY is set, and
// is a path or has the runtime folder to be found in. Nothing else is asked (the library's
// default socket would answer a session that never asked for Wayland, and complains on
// standard error without a runtime folder).
bool WaylandNamed(const TDisplayNames& names);

// SDL's order of video drivers for the player's own windows on `system`: only X11 once X11 is
// chosen, so that SDL never opens Wayland windows next to an X11 saver.
const char* SdlVideoDrivers(TWindowSystem system);

// Why no window could be made: the X display that did not open, or that the session names none.
std::string NoDisplayMessage(const TDisplayNames& names);

}  // namespace lumi
