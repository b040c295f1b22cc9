/*
 * Turns the first argument into a mode and finds the handle text that goes with it. The argument
 * becomes a two-character switch; the executable's name counts only when that switch is not A, P
 * or S.
 */
#include "app/ModeDispatch.hpp"

#include "platform/FileNames.hpp"
#include "platform/IniStore.hpp"

namespace lumi {

std::string DispatchSwitch(const std::vector<std::string>& args) {
  if (args.empty()) return "";
  return UpperAscii(args[0]).substr(0, 2);
}

TPlayerMode DispatchMode(const std::vector<std::string>& args, const std::string& exePath) {
  const std::string s = DispatchSwitch(args);
  auto is = [&](char letter) {
    // A letter without a prefix matches only on its own: "s" does, "scene" is cut to "SC" and does
    // not.
    return s == std::string("/") + letter || s == std::string("-") + letter || s == std::string(1, letter);
  };
  if (is('A')) return TPlayerMode::Password;
  if (is('P')) return TPlayerMode::Preview;
  if (is('S')) return TPlayerMode::FullScreen;
  // Tested before Config, so a stand-alone name wins over /C, no argument and unknown switches.
  if (IsStandAloneName(exePath)) return TPlayerMode::StandAlone;
  if (s.empty() || is('C')) return TPlayerMode::Config;
  return TPlayerMode::None;
}

std::string DispatchHandle(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  // "/c:1234" gives "1234"; "/c:" has only three characters and falls through to the next
  // argument.
  if (args[0].size() > 3 && args[0][2] == ':') return args[0].substr(3);
  return args.size() > 1 ? args[1] : std::string();
}

const char* ModeName(TPlayerMode mode) {
  switch (mode) {
    case TPlayerMode::Password: return "password";
    case TPlayerMode::Preview: return "preview";
    case TPlayerMode::FullScreen: return "full screen";
    case TPlayerMode::StandAlone: return "stand-alone";
    case TPlayerMode::Config: return "config";
    case TPlayerMode::None: return "none";
  }
  return "none";
}

}  // namespace lumi
