#pragma once
// The player's own options, taken out of the argument list before the mode dispatch sees it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/UserSettings.hpp"

namespace lumi {

struct TPlayerOptions {
  std::string SceneFile;                  // --scene FILE: stands in for the executable
  bool Root = false;                      // -root: draw on the root window (XScreenSaver)
  std::optional<uint64_t> HostWindow;     // -window-id ID, or $XSCREENSAVER_WINDOW
  // --backend: the window system, "x11" or "wayland"; empty: Wayland when a compositor is
  // reachable, else X11.
  std::string Backend;
  bool Help = false;
  bool Version = false;
  TSettingsOverride Settings;             // --speed, --[no-]stretch, ...: over the settings file
  std::vector<std::string> DispatchArgs;  // everything else, in order
  std::string Error;                      // set when the options cannot be used

  // Hosted by XScreenSaver: full-screen rules inside a window the host owns.
  bool Hosted() const { return Root || HostWindow.has_value(); }
};

// `args` excludes the program name. `screensaverWindowEnv` is $XSCREENSAVER_WINDOW or null; an
// explicit -window-id wins over it.
TPlayerOptions ParsePlayerOptions(const std::vector<std::string>& args, const char* screensaverWindowEnv);

// A window id written in decimal or as 0x hex; nullopt for anything else, 0 or out of range.
std::optional<uint64_t> ParseWindowId(const std::string& text);

std::string PlayerUsage(const std::string& programName);

// The answers that end the program before any mode runs: a bad option on standard error (exit
// code 2), --help or --version on standard output (0). nullopt when a mode is to run.
std::optional<int> AnswerWithoutMode(const TPlayerOptions& opts, const char* version);

}  // namespace lumi
