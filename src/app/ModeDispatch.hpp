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

// The window handle that goes with the switch (/P, /C, /A): attached after a colon ("/c:1234") or
// the next argument ("/p 1234"); empty when there is none.
std::string DispatchHandle(const std::vector<std::string>& args);

const char* ModeName(TPlayerMode mode);

}  // namespace lumi
