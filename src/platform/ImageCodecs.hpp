#pragma once
// Still-picture codecs: JPEG through libjpeg-turbo, PNG through libpng, BMP by hand.
// Decoders never read outside their input, refuse pictures larger than the size limit and
// report failure instead of throwing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

struct TDecodedImage {
  TBitmap32 Pixels;            // every pixel with alpha 255 (32-bit BMPs keep their alpha bytes)
  std::vector<uint8_t> Alpha;  // PNG alpha plane, width x height, rows from the top; empty if none
  bool HasAlpha = false;
};

bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error = nullptr);
bool DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error = nullptr);
bool DecodeBmp(const uint8_t* data, size_t size, TBitmap32& out, std::string* error = nullptr);

// Encoders for the authoring tool, the headless renderer and test fixtures. The alpha byte of
// each pixel is written to PNG only when `withAlpha`.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality = 90);
std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha = false);
bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha = false);

enum class TImageFormat { Unknown, Jpeg, Png, Bmp, Gif };
TImageFormat SniffImageFormat(const uint8_t* data, size_t size);

}  // namespace lumi
