#pragma once
// JPEG and PNG writers for the authoring tool, the headless renderer, the tests and the
// benchmarks. A library of their own, so that the player carries no encoder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

// Empty on failure or for an empty picture.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality = 90);
// The alpha byte of each pixel is written only when `withAlpha`.
std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha = false);
bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha = false);

}  // namespace lumi
