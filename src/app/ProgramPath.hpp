#pragma once
// The path the program was started by, which decides the name rules: a name ending in ".exe"
// plays stand-alone, the scene folder and the settings file take the program's name. A link
// keeps its own name; the scene itself is read from the program's real file.
#include <string>

namespace lumi {

// Argument 0 as given when it holds a '/'; else the first file of that name in the folders of
// `pathEnv` (an empty entry is the current folder); else `fallback`.
std::string ProgramPathFromArgv0(const std::string& argv0, const char* pathEnv, const std::string& fallback);

}  // namespace lumi
