#include "app/PlayerOptions.hpp"

#include <cerrno>
#include <cstdlib>

#include "platform/CommandLine.hpp"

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

namespace {
// The player's options; each row fills `o`.
TOptionTable PlayerOptionTable(TPlayerOptions& o, bool& windowFromOption) {
  return TOptionTable(
      {
          {{"--scene"}, "FILE",
           "read the scene from FILE; FILE also names the settings file and the\nscene folder, and an .exe name "
           "selects the stand-alone player",
           [&](const std::string& v) { o.SceneFile = v; }},
          {{"-root", "--root"}, "", "run inside the root window (XScreenSaver)", [&](const std::string&) { o.Root = true; }},
          {{"-window-id", "--window-id"}, "ID",
           "run inside window ID, decimal or 0x hex (XScreenSaver); the\nenvironment variable XSCREENSAVER_WINDOW does "
           "the same",
           [&](const std::string& v) {
             o.HostWindow = ParseWindowId(v);
             if (!o.HostWindow) throw EOptionError("not a window id: " + v);
             windowFromOption = true;
           }},
          {{"--help", "-h"}, "", "show this text", [&](const std::string&) { o.Help = true; }},
          {{"--version"}, "", "show the version", [&](const std::string&) { o.Version = true; }},
      },
      // Everything else is the screensaver host's business: "/S", "-S", "/c:1234" go to the dispatch.
      TOptionTable::TUnknown::Operand);
}
}  // namespace

TPlayerOptions ParsePlayerOptions(const std::vector<std::string>& args, const char* screensaverWindowEnv) {
  TPlayerOptions o;
  bool windowFromOption = false;
  try {
    o.DispatchArgs = PlayerOptionTable(o, windowFromOption).Parse(args);
  } catch (const EOptionError& e) {
    o.Error = e.what();
    return o;
  }
  if (!windowFromOption && screensaverWindowEnv && *screensaverWindowEnv) {
    o.HostWindow = ParseWindowId(screensaverWindowEnv);
    if (!o.HostWindow) o.Error = std::string("XSCREENSAVER_WINDOW is not a window id: ") + screensaverWindowEnv;
  }
  return o;
}

std::string PlayerUsage(const std::string& programName) {
  TPlayerOptions o;
  bool windowFromOption = false;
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
         "Options:\n" +
         PlayerOptionTable(o, windowFromOption).Help();
}

}  // namespace lumi
