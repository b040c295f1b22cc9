// lumiscape: the player on Linux. XScreenSaver starts it with -root or -window-id (or
// $XSCREENSAVER_WINDOW); idle daemons of Wayland desktops (swayidle, hypridle) with /S; users and
// desktop entries with the switches of the mode dispatch.
#include <cstdlib>
#include <optional>
#include <string>

#include "app/PlayerFlow.hpp"
#include "app/ProgramPath.hpp"
#include "app/WindowSystemChoice.hpp"
#include "app/wayland/WaylandPlatform.hpp"
#include "app/linux/DesktopPlatform.hpp"
#include "bindings/wayland/WaylandHost.hpp"
#include "platform/os/Files.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

int main(int argc, char** argv) {
  lumi::TPlayerStart start;
  if (argc > 1) start.Args.assign(argv + 1, argv + argc);
  start.SelfFile = lumi::SelfExePath();
  start.ProgramFile = lumi::ProgramPathFromArgv0(argc > 0 ? argv[0] : "", std::getenv("PATH"), start.SelfFile);
  start.ScreensaverWindowEnv = std::getenv("XSCREENSAVER_WINDOW");
  start.Version = LUMI_VERSION;

  std::optional<lumi::TDesktopPlatform> desktop;
  std::optional<lumi::TWaylandPlatform> wayland;
  return lumi::RunPlayer(start, [&](const lumi::TPlayerOptions& opts) -> lumi::IPlayerPlatform& {
    const lumi::TDisplayNames names{Env("DISPLAY"), Env("WAYLAND_DISPLAY"), Env("XDG_RUNTIME_DIR")};
    lumi::TWindowSystemsFound found;
    found.X11 = !names.X11.empty();
    // Only a session that names its compositor is asked; a start forced onto X11 asks none.
    found.Wayland = opts.Backend != "x11" && lumi::WaylandNamed(names) && lumi::WaylandDisplayReachable();
    const lumi::TWindowSystem system = lumi::ChooseWindowSystem(opts, found);
    // SDL's windows go where the choice went.
    desktop.emplace(lumi::SdlVideoDrivers(system), names);
    if (system == lumi::TWindowSystem::X11) return *desktop;
    return wayland.emplace(*desktop);
  });
}
