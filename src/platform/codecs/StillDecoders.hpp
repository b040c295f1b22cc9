#pragma once
// The still-picture decoders behind DecodePicture, one per format, for the codecs themselves and
// for tests of one format's own refusals. Everything else decodes through DecodePicture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PictureDecoding.hpp"

namespace lumi::codecs {

bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error = nullptr);
bool DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error = nullptr);
bool DecodeBmp(const uint8_t* data, size_t size, TBitmap32& out, std::string* error = nullptr);

}  // namespace lumi::codecs
