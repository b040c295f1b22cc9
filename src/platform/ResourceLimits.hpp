#pragma once
// Every limit the readers put on a scene, in one place. A scene file comes from strangers: each
// count and size in it is checked against these before anything is allocated or written, and an
// input over a limit fails its load with a message that names the limit (LimitMessage).
// The README's "Resource limits" table lists the same values with the same reasons.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumi::limits {

// Largest side of any picture (background, region map, object picture, GIF screen and frame):
// twice the width of an 8K screen.
inline constexpr int32_t kMaxPictureSide = 16384;
// Largest picture in pixels: 64 million (8K UHD is 33 million); one 32-bit bitmap of it is 256 MB
// and the engine holds a few scene-sized bitmaps.
inline constexpr int64_t kMaxPicturePixels = 64LL * 1000 * 1000;
// Largest single resource read into memory (the project's texts and pictures, a picture file, a
// sound effect, the header): far above any real photograph or effect, far below the memory of a
// desktop.
inline constexpr int64_t kMaxResourceBytes = 256LL * 1024 * 1024;
// All resources of one scene written to its folder together: the folder may sit on a RAM disk.
inline constexpr int64_t kMaxExtractedBytes = 1024LL * 1024 * 1024;
// Resources a container may list: header, project, objects, eight sounds and the music, with room.
inline constexpr int32_t kMaxResources = 1024;
// Scene objects: each is stepped every 5 ms and has its own pictures.
inline constexpr int32_t kMaxObjects = 512;
// Frames of one GIF: no real animation comes near; each frame costs bookkeeping of its own.
inline constexpr int32_t kMaxGifFrames = 65536;
// Pixels of one GIF's frames summed (one byte each as stored): 256 MB.
inline constexpr int64_t kMaxGifTotalFramePixels = 4 * kMaxPicturePixels;
// One line of an INI text (header, objects text, build settings, settings file); longer lines are
// not read. A real line holds a key and a file name.
inline constexpr size_t kMaxIniLineBytes = 64 * 1024;
// Scans of one progressive JPEG: a real one has about ten; each scan repeats the whole decode.
inline constexpr int32_t kMaxJpegScans = 100;
// Working memory of the JPEG decoder (a progressive picture keeps all its coefficients, 6 bytes a
// pixel in full colour: enough for the largest picture).
inline constexpr int64_t kMaxJpegWorkBytes = 512LL * 1024 * 1024;
// One ancillary PNG chunk read (transparency, gamma, colours); text, profiles and other chunks a
// picture does not need are never read.
inline constexpr size_t kMaxPngChunkBytes = 64 * 1024;

inline bool PictureSizeAllowed(int64_t w, int64_t h) {
  return w >= 0 && h >= 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

// "<what> is over the limit of <limit description>".
inline std::string LimitMessage(const std::string& what, const std::string& limit) {
  return what + " is over the limit of " + limit;
}
inline std::string PictureLimitMessage(const std::string& what, int64_t w, int64_t h) {
  return LimitMessage(what + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels",
                      std::to_string(kMaxPictureSide) + " pixels a side and " + std::to_string(kMaxPicturePixels) +
                          " pixels");
}

// A whole regular file of at most kMaxResourceBytes into `out`. False with the reason in `error`
// for a file that cannot be read, is no regular file or is over the limit.
bool ReadResourceFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);

}  // namespace lumi::limits
