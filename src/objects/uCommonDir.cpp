/*
 * Builds folder paths below the user data folder, ending in a separator so names can be appended.
 */
#include "objects/uCommonDir.hpp"

#include "platform/os/Files.hpp"

namespace lumi {

std::string GetProgramFilesDir() {
  std::string dir = UserDataDir();
  if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
  return dir;
}

std::string GetCommonDir() { return GetProgramFilesDir() + "Calderwick/Common/"; }

}  // namespace lumi
