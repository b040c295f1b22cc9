#include "app/PlayerOptions.hpp"

#include <cerrno>
#include <cstdlib>

namespace lumi {

std::optional<uint64_t> ParseWindowId(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  for (char c : digits) {
    const bool ok = base == 10 ? (c >= '0' && c <= '9')
                               : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!ok) return std::nullopt;
  }
  errno = 0;
  const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
  // X11 resource ids are 29-bit values; anything beyond 32 bits names no window.
  if (errno != 0 || v == 0 || v > 0xFFFFFFFFull) return std::nullopt;
  return uint64_t(v);
}

TPlayerOptions ParsePlayerOptions(const std::vector<std::string>& args, const char* screensaverWindowEnv) {
  TPlayerOptions o;
  bool windowFromOption = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        o.Error = name + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--scene") {
      auto v = value(a);
      if (!v) return o;
      o.SceneFile = *v;
      if (o.SceneFile.empty()) {
        o.Error = "--scene needs a value";
        return o;
      }
    } else if (a.rfind("--scene=", 0) == 0) {
      o.SceneFile = a.substr(8);
      if (o.SceneFile.empty()) {
        o.Error = "--scene needs a value";
        return o;
      }
    } else if (a == "-root" || a == "--root") {
      o.Root = true;
    } else if (a == "-window-id" || a == "--window-id") {
      auto v = value(a);
      if (!v) return o;
      o.HostWindow = ParseWindowId(*v);
      if (!o.HostWindow) {
        o.Error = "not a window id: " + *v;
        return o;
      }
      windowFromOption = true;
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (a == "--version") {
      o.Version = true;
    } else {
      o.DispatchArgs.push_back(a);
    }
  }
  if (!windowFromOption && screensaverWindowEnv && *screensaverWindowEnv) {
    o.HostWindow = ParseWindowId(screensaverWindowEnv);
    if (!o.HostWindow) o.Error = std::string("XSCREENSAVER_WINDOW is not a window id: ") + screensaverWindowEnv;
  }
  return o;
}

std::string PlayerUsage(const std::string& programName) {
  return "Usage: " + programName +
         " [options] [/S | /C | /P <window> | /A]\n"
         "Plays the scene appended to this program (or to the file given with --scene).\n"
         "\n"
         "Modes (first argument, case-insensitive, first two characters count):\n"
         "  /S             full-screen screensaver\n"
         "  /C, none       settings dialog (none on a file ending in .exe: stand-alone player)\n"
         "  /P <window>    draw the scene's background into the X11 window (decimal id)\n"
         "  /A             change the saver password (nothing to do on Linux)\n"
         "\n"
         "Options:\n"
         "  --scene FILE   read the scene from FILE; FILE also names the settings file and the\n"
         "                 scene folder, and an .exe name selects the stand-alone player\n"
         "  -root          run inside the root window (XScreenSaver)\n"
         "  -window-id ID  run inside window ID, decimal or 0x hex (XScreenSaver); the\n"
         "                 environment variable XSCREENSAVER_WINDOW does the same\n"
         "  --help         show this text\n"
         "  --version      show the version\n";
}

}  // namespace lumi
