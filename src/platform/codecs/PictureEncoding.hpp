#pragma once
// JPEG, PNG and GIF writers for the authoring tool, the headless renderer, the tests and the
// benchmarks. A library of their own, so that the player carries no encoder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PictureDecoding.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {

// Empty on failure or for an empty picture.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality = 90);
// Small: the smallest file libpng finds by itself, for pictures that are kept or shipped.
// Fast: about one cheap deflate pass over the pixels, for frames written by the hundred; the file
// is larger, the pixels the same.
enum class TPngEffort { Small, Fast };
// The alpha byte of each pixel is written only when `withAlpha`.
std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha = false, TPngEffort effort = TPngEffort::Small);
bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha = false,
                  TPngEffort effort = TPngEffort::Small);
// The GIF as the model holds it: each frame with its own table and, when it has one, its Graphic
// Control Extension byte for byte; the loop count when it is 0 or more. Colour tables are padded
// with black to a power of two. Empty when a table holds more than 256 colours, a frame's indices
// do not fill it, or giflib refuses.
std::vector<uint8_t> EncodeGif(const TGifData& gif);

}  // namespace lumi
