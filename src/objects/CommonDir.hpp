#pragma once
// The shared picture folder that scenes fall back on when an object's picture is missing.
#include <string>

namespace lumi {

// Where shared programs keep their data: the user's data directory, ending in the system's
// separator.
std::string GetProgramFilesDir();
// GetProgramFilesDir + "Calderwick/Common/" ("Calderwick\\Common\\" on Windows).
std::string GetCommonDir();

}  // namespace lumi
