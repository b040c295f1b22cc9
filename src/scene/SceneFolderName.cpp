#include "scene/SceneFolderName.hpp"

namespace lumi {

bool IsSceneFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A caller that hands over more than the file-name part gets no folder outside the temporary
  // directory either.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace lumi
