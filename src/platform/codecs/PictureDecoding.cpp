// The parts of picture decoding that need no codec library, shared by every system.
#include "platform/PictureDecoding.hpp"

#include <cstring>

#include "platform/codecs/StillDecoders.hpp"

namespace lumi {

// Chooses a decoder from a picture's first bytes and returns, in one result, the format with
// either the decoded picture or the reason there is none. Each signature test checks the length
// first, so short or empty input ends as Unknown. SeparateAlphaPlane is a last step that the PNG
// decoders call on their BGRA pixels, and ColorOf resolves an index of a GIF frame to a colour.
TImageFormat SniffImageFormat(const uint8_t* d, size_t n) {
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return TImageFormat::Jpeg;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return TImageFormat::Png;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return TImageFormat::Bmp;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return TImageFormat::Gif;
  return TImageFormat::Unknown;
}

TPictureResult DecodePicture(std::span<const uint8_t> bytes) {
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  TPictureResult result{SniffImageFormat(d, n), std::string()};
  std::string error;
  TDecodedImage image;
  bool ok = false;
  switch (result.Format) {
    case TImageFormat::Jpeg: ok = codecs::DecodeJpeg(d, n, image.Pixels, &error); break;
    case TImageFormat::Png: ok = codecs::DecodePng(d, n, image, &error); break;
    case TImageFormat::Bmp: ok = codecs::DecodeBmp(d, n, image.Pixels, &error); break;
    case TImageFormat::Gif: error = "GIF: an animation, not a still picture"; break;
    case TImageFormat::Unknown: error = "not a JPEG, PNG or BMP picture"; break;
  }
  if (ok)
    result.Value = std::move(image);
  else
    result.Value = std::move(error);
  return result;
}

// The alpha bytes are copied out before the last pass overwrites them with 255. Without alpha the
// plane stays empty.
void SeparateAlphaPlane(TDecodedImage& image, bool hasAlpha) {
  image.Alpha.clear();
  if (hasAlpha) {
    image.Alpha.reserve(size_t(image.Pixels.Width()) * size_t(image.Pixels.Height()));
    image.Pixels.ForEachPixel([&](TColor32 p) { image.Alpha.push_back(AlphaOf(p)); });
  }
  image.HasAlpha = hasAlpha;
  image.Pixels.ForEachPixel([](TColor32& p) { p |= 0xFF000000u; });
}

// A local table replaces the global one whole: with 4 local colours, index 5 gives opaque black,
// not global entry 5.
TColor32 TGifData::ColorOf(const TGifFrame& f, uint8_t index) const {
  const std::vector<TColor32>& table = f.LocalColors.empty() ? GlobalColors : f.LocalColors;
  return index < table.size() ? table[index] : Color32(255, 0, 0, 0);
}

}  // namespace lumi
