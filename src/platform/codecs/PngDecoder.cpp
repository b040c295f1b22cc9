// PNG through libpng's simplified reading interface.
#include <png.h>

#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"

namespace lumi {

using codecs::Fail;

bool DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!data || size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
    Fail(error, std::string("PNG: ") + (img.message[0] ? img.message : "cannot read"));
    png_image_free(&img);
    return false;
  }
  if (!PictureSizeAllowed(img.width, img.height)) {
    png_image_free(&img);
    return Fail(error, "PNG: " + limits::PictureLimitMessage("picture", img.width, img.height));
  }
  const bool hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  TDecodedImage result;
  result.Pixels.SetSize(int32_t(img.width), int32_t(img.height));
  if (!png_image_finish_read(&img, nullptr, result.Pixels.Bits.data(), 0, nullptr)) {
    Fail(error, std::string("PNG: ") + img.message);
    png_image_free(&img);
    return false;
  }
  if (hasAlpha) {
    result.Alpha.resize(result.Pixels.Bits.size());
    for (size_t i = 0; i < result.Alpha.size(); ++i) result.Alpha[i] = AlphaOf(result.Pixels.Bits[i]);
  }
  result.HasAlpha = hasAlpha;
  // The picture itself is opaque; transparency travels in the alpha plane.
  for (auto& p : result.Pixels.Bits) p |= 0xFF000000u;
  out = std::move(result);
  return true;
}

}  // namespace lumi
