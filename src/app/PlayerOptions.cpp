/*
 * Turns the command line and the host's window variable into one options record, and answers the
 * starts that need no mode. A single option table serves both parsing and the help text, so the
 * two list the same options. Its handlers write straight into the record and throw on a bad value;
 * parsing catches that and keeps the message as the record's error. The caller is expected to pass
 * the record to the answering function first, which turns an error, help or version request into
 * an exit code.
 */
#include "app/PlayerOptions.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/CommandLine.hpp"

namespace lumi {

// Takes the whole text or nothing: decimal, or hex after 0x, from 1 to 0xFFFFFFFF. "0x1F" gives 31
// and "010" gives 10, since a leading zero does not mean octal.
std::optional<uint64_t> ParseWindowId(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  std::string digits = text;
  // A lone "0x" is too short for this branch, stays decimal and is refused at its 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  // Checked before the conversion because strtoull alone would accept leading spaces and a sign,
  // and would stop quietly at the first bad character.
  for (char c : digits) {
    const bool ok = base == 10 ? (c >= '0' && c <= '9')
                               : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!ok) return std::nullopt;
  }
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good id.
  errno = 0;
  const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
  // X11 resource ids are 29-bit values; anything beyond 32 bits names no window.
  if (errno != 0 || v == 0 || v > 0xFFFFFFFFull) return std::nullopt;
  return uint64_t(v);
}

namespace {
// The player's options; each row fills `o`.
TOptionTable PlayerOptionTable(TPlayerOptions& o, bool& windowFromOption) {
  // The handlers hold references to `o` and `windowFromOption`, so the table must not outlive
  // either of them.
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
             // ParsePlayerOptions catches this and stores the text as the error, so the empty
             // HostWindow left by the line above is not taken for "no window given".
             if (!o.HostWindow) throw EOptionError("not a window id: " + v);
             // Set only once the id is valid; it keeps the environment variable from replacing the
             // window named here. --root does not set it, so the variable is still read beside
             // that option.
             windowFromOption = true;
           }},
          {{"--backend"}, "SYSTEM",
           "the window system: x11 or wayland (default: wayland when WAYLAND_DISPLAY\nreaches a compositor, else x11)",
           [&](const std::string& v) {
             // Only the spelling is checked here, in lower case; whether that window system can
             // serve the start is settled when the platform is chosen.
             if (v != "x11" && v != "wayland") throw EOptionError("--backend takes x11 or wayland, not " + v);
             o.Backend = v;
           }},
          {{"--speed"}, "P", "playback speed in percent, 10 to 500 (the settings file's Speed)",
           [&](const std::string& v) { o.Settings.Speed = int32_t(ParseOptionNumber(v, "--speed", 10, 500)); }},
          {{"--stretch"}, "", "fit the scene to the screen", [&](const std::string&) { o.Settings.Stretch = true; }},
          {{"--no-stretch"}, "", "show the scene at its own size, centred",
           [&](const std::string&) { o.Settings.Stretch = false; }},
          {{"--proportional"}, "", "when fitting, keep the aspect ratio (black bands)",
           [&](const std::string&) { o.Settings.Proportional = true; }},
          {{"--no-proportional"}, "", "when fitting, fill the screen",
           [&](const std::string&) { o.Settings.Proportional = false; }},
          {{"--clock"}, "CORNER", "show the clock: 0 top left, 1 top right, 2 bottom left, 3 bottom right",
           [&](const std::string& v) {
             // Choosing a corner also shows the clock. --no-clock clears only ShowClock and leaves
             // the corner, so of the two options the handler that runs last decides whether it is
             // seen.
             o.Settings.ClockPos = int32_t(ParseOptionNumber(v, "--clock", 0, 3));
             o.Settings.ShowClock = true;
           }},
          {{"--no-clock"}, "", "show no clock", [&](const std::string&) { o.Settings.ShowClock = false; }},
          {{"--sound"}, "", "play the sound effects", [&](const std::string&) { o.Settings.Sound = true; }},
          {{"--no-sound"}, "", "play no sound effects", [&](const std::string&) { o.Settings.Sound = false; }},
          {{"--music"}, "", "play the music", [&](const std::string&) { o.Settings.Music = true; }},
          {{"--no-music"}, "", "play no music", [&](const std::string&) { o.Settings.Music = false; }},
          {{"--all-monitors"}, "", "full screen: the scene on every monitor, each fitted to its size",
           [&](const std::string&) { o.Settings.AllMonitors = true; }},
          {{"--primary-monitor"}, "", "full screen: the scene on the primary monitor, the others black",
           [&](const std::string&) { o.Settings.AllMonitors = false; }},
          {{"--help", "-h"}, "", "show this text", [&](const std::string&) { o.Help = true; }},
          {{"--version"}, "", "show the version", [&](const std::string&) { o.Version = true; }},
      },
      // Everything else is the screensaver host's business: "/S", "-S", "/c:1234" go to the dispatch;
      // a long option the table does not know is a mistake.
      TOptionTable::TUnknown::OperandUnlessLong);
}
}  // namespace

// Does not throw for a bad option: the caller has to look at Error before using the other fields,
// some of which may already be filled.
TPlayerOptions ParsePlayerOptions(const std::vector<std::string>& args, const char* screensaverWindowEnv) {
  TPlayerOptions o;
  bool windowFromOption = false;
  try {
    // The table is a temporary that lives to the end of this statement, within the life of the two
    // locals its handlers refer to. What Parse hands back is kept for the mode dispatch.
    o.DispatchArgs = PlayerOptionTable(o, windowFromOption).Parse(args);
  } catch (const EOptionError& e) {
    o.Error = e.what();
    return o;
  }
  // An unset and an empty variable both count as no host window. A window given by option wins,
  // and the variable is then not even checked, so a malformed one does no harm.
  if (!windowFromOption && screensaverWindowEnv && *screensaverWindowEnv) {
    o.HostWindow = ParseWindowId(screensaverWindowEnv);
    // A malformed variable stops the start like a bad option, rather than letting the player open
    // a window its host did not ask for.
    if (!o.HostWindow) o.Error = std::string("XSCREENSAVER_WINDOW is not a window id: ") + screensaverWindowEnv;
  }
  return o;
}

namespace {
// Shared by the full help and the short text after an error, so both show the same modes.
std::string UsageLine(const std::string& programName) {
  return "Usage: " + programName + " [options] [/S | /C | /P <window> | /A]\n";
}
}  // namespace

std::string PlayerUsage(const std::string& programName) {
  // Nothing is parsed here: the record and the flag exist only because the table's handlers need
  // something to refer to while Help builds its text.
  TPlayerOptions o;
  bool windowFromOption = false;
  return UsageLine(programName) +
         "Plays the scene appended to this program (or to the file given with --scene).\n"
         "\n"
         "Modes (first argument, case-insensitive, first two characters count):\n"
         "  /S             full-screen screensaver (on Wayland every output shows the scene;\n"
         "                 start it from an idle daemon such as swayidle)\n"
         "  /C, none       settings dialog (none on a file ending in .exe: stand-alone player);\n"
         "                 a parent window given as /C:<id> or /C <id> is ignored on X11\n"
         "  /P <window>    draw the scene's background into the X11 window (decimal or 0x hex id;\n"
         "                 also /P:<window>); needs an X11 display\n"
         "  /A             change the saver password (nothing to do on Linux)\n"
         "\n"
         "Options (the settings options override the settings file beside the scene):\n" +
         PlayerOptionTable(o, windowFromOption).Help();
}

// An empty result means the start goes on to a mode. The order matters: an error outranks --help,
// and --help outranks --version. Errors go to standard error with code 2, while requested text
// goes to standard output with code 0, so it can be piped.
std::optional<int> AnswerWithoutMode(const TPlayerOptions& opts, const char* version) {
  if (!opts.Error.empty()) {
    std::fprintf(stderr, "lumiscape: %s\n%sTry 'lumiscape --help' for the modes and options.\n", opts.Error.c_str(),
                 UsageLine("lumiscape").c_str());
    return 2;
  }
  if (opts.Help) {
    std::fputs(PlayerUsage("lumiscape").c_str(), stdout);
    return 0;
  }
  if (opts.Version) {
    std::printf("lumiscape %s\n", version);
    return 0;
  }
  return std::nullopt;
}

}  // namespace lumi
