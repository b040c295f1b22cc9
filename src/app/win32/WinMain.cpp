// lumiscape.exe / Name.scr: the player on Windows. Windows' screen-saver host starts it with /S
// (full screen), /P <HWND> (the still picture in its preview window), /C or /C:<HWND> (the
// settings dialog) and /A (the password change, which does nothing here); any other start of an
// .exe file is the stand-alone player.
#include "app/PlayerFlow.hpp"
#include "app/win32/Win32Platform.hpp"
#include "bindings/win32/Win32Process.hpp"
#include "platform/os/Files.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

int main() {
  lumi::AttachParentConsole();
  lumi::TPlayerStart start;
  start.Args = lumi::CommandArguments();
  // Windows names the program's file itself: the name rules and the scene go by the same file.
  start.SelfFile = lumi::SelfExePath();
  start.ProgramFile = start.SelfFile;
  start.Version = LUMI_VERSION;
  lumi::TWin32Platform win32;
  return lumi::RunPlayer(start, [&](const lumi::TPlayerOptions& opts) -> lumi::IPlayerPlatform& {
    win32.SetSceneFile(opts.SceneFile.empty() ? start.ProgramFile : opts.SceneFile);
    return win32;
  });
}
