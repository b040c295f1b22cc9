#pragma once
// The still picture of the host preview: the scene's background squeezed into the host's window.
#include <cstdint>
#include <string>

#include "platform/TBitmap32.hpp"

namespace lumi {

inline constexpr char kPreviewFileName[] = "~ZRTemp.ZRP";

// Writes the project resource of `exePath` to `tempDir` + "~ZRTemp.ZRP", loads it, stretches the
// project's Background over the whole w x h picture (aspect ratio not kept) and deletes the file
// again. False, with `out` left empty, when there is no project or it does not load. `tempDir`
// ends in kPathSeparator; empty means UserTempDir().
bool RenderPreviewPicture(const std::string& exePath, int32_t w, int32_t h, TBitmap32& out,
                          const std::string& tempDir = "");

}  // namespace lumi
