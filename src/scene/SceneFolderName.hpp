#pragma once
// The name of a scene folder: the program's own file name.
#include <string_view>

namespace lumi {

// Whether a program's file name (the part behind its last separator) can name its scene folder.
// Such a name has no separator left, so only an empty name and the names "." and ".." (which
// already mean a folder) are unsafe: "My..Forest.scr" and "..scr" are good names. Resource names
// from a container's header go by the stricter IsPlainFileName, which refuses any "..".
bool IsSceneFolderName(std::string_view name);

}  // namespace lumi
