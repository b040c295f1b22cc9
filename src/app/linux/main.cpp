// lumiscape: the player on Linux. XScreenSaver starts it with -root or -window-id (or
// $XSCREENSAVER_WINDOW); users and desktop entries with the switches of the mode dispatch.
#include <cstdlib>

#include "app/PlayerFlow.hpp"
#include "app/ProgramPath.hpp"
#include "app/x11/X11Platform.hpp"
#include "platform/os/Files.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

int main(int argc, char** argv) {
  lumi::TPlayerStart start;
  if (argc > 1) start.Args.assign(argv + 1, argv + argc);
  start.SelfFile = lumi::SelfExePath();
  start.ProgramFile = lumi::ProgramPathFromArgv0(argc > 0 ? argv[0] : "", std::getenv("PATH"), start.SelfFile);
  start.ScreensaverWindowEnv = std::getenv("XSCREENSAVER_WINDOW");
  start.Version = LUMI_VERSION;
  lumi::TX11Platform x11;
  return lumi::RunPlayer(start, x11);
}
