/*
 * Turns a scene file into a bitmap by way of a temporary project file, which is gone again when
 * the call returns normally.
 */
#include "app/PreviewPicture.hpp"

#include <exception>

#include "platform/Drawing.hpp"
#include "platform/os/Files.hpp"
#include "scene/uProjectExtractor.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

bool RenderPreviewPicture(const std::string& exePath, int32_t w, int32_t h, TBitmap32& out,
                          const std::string& tempDir) {
  // Emptied first, so each early or failed path leaves the caller an empty bitmap, which the last
  // line reads as failure.
  out.SetSize(0, 0);
  std::string dir = tempDir;
  if (dir.empty()) {
    try {
      dir = UserTempDir();
    } catch (const std::exception&) {
      return false;
    }
  }
  const std::string previewFile = dir + kPreviewFileName;
  bool loaded = false;
  {
    TProject project;
    // Resource 1 is the project file; index 0 is the header.
    if (ExtractResourceTo(exePath, 1, previewFile)) loaded = project.LoadFromFile(previewFile);
    if (loaded && !project.Background.Empty() && w > 0 && h > 0) {
      StretchNearest(out, w, h, project.Background);
    }
  }
  // Reached after a failed extraction or load too, and only once the block has destroyed the
  // project.
  DeleteFileIfExists(previewFile);
  return loaded && !out.Empty();
}

}  // namespace lumi
