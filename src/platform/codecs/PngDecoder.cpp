// PNG through libpng's simplified reading interface.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"
#include "platform/codecs/StillDecoders.hpp"

namespace lumi {

using codecs::Fail;

namespace {
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The chunks the picture is made of: the critical ones and the small ancillary ones that change
// its colours. Text, profiles and everything else a picture does not need are left out before
// libpng sees them (its simple reader would hold a text chunk whole, whatever size it claims),
// and so is any chunk that runs past the end of the file.
std::vector<uint8_t> PictureChunks(const uint8_t* data, size_t size) {
  static const char* const kKept[] = {"tRNS", "gAMA", "cHRM", "sRGB", "bKGD", "sBIT"};
  std::vector<uint8_t> out(data, data + std::min<size_t>(size, 8));
  size_t pos = 8;
  while (size >= pos && size - pos >= 12) {
    const uint64_t length = Be32(data + pos);
    if (length > size - pos - 12) break;
    const uint8_t* type = data + pos + 4;
    const bool critical = (type[0] & 0x20) == 0;
    bool keep = critical;
    for (const char* k : kKept) keep = keep || (std::memcmp(type, k, 4) == 0 && length <= limits::kMaxPngChunkBytes);
    if (keep) out.insert(out.end(), data + pos, data + pos + 12 + length);
    pos += size_t(12 + length);
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  return out;
}
}  // namespace

bool codecs::DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const std::vector<uint8_t> chunks = data ? PictureChunks(data, size) : std::vector<uint8_t>();
  if (chunks.empty() || !png_image_begin_read_from_memory(&img, chunks.data(), chunks.size())) {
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
  if (!png_image_finish_read(&img, nullptr, result.Pixels.Row(0), png_int_32(result.Pixels.RowPitch()) * 4, nullptr)) {
    Fail(error, std::string("PNG: ") + img.message);
    png_image_free(&img);
    return false;
  }
  SeparateAlphaPlane(result, hasAlpha);
  out = std::move(result);
  return true;
}

}  // namespace lumi
