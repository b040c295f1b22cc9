/*
 * Paths are joined by plain concatenation, so GetCommonDir relies on GetProgramFilesDir ending in
 * a separator.
 */
#include "objects/CommonDir.hpp"

#include "platform/os/Files.hpp"

namespace lumi {

std::string GetProgramFilesDir() { return WithTrailingSeparator(UserDataDir()); }

std::string GetCommonDir() { return GetProgramFilesDir() + "Calderwick" + kPathSeparator + "Common" + kPathSeparator; }

}  // namespace lumi
