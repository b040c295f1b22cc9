#pragma once
// Which one mode a start runs, from the first argument and the executable's name.
#include <string>
#include <vector>

namespace lumi {

enum class TPlayerMode { Password, Preview, FullScreen, StandAlone, Config, None };

// The first argument upper-cased and cut to two characters; "" when there is none.
std::string DispatchSwitch(const std::vector<std::string>& args);

// `args` excludes the program name; `exePath` is the executable (or the --scene file).
TPlayerMode DispatchMode(const std::vector<std::string>& args, const std::string& exePath);

const char* ModeName(TPlayerMode mode);

}  // namespace lumi
