#pragma once
// Which window system a start on Linux plays on: the one --backend names, else Wayland where a
// compositor is reachable, else X11. A screen-saver host's players stay on X11, where the host's
// windows are.
#include <cstdint>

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

}  // namespace lumi
