// BMP by hand: uncompressed pictures of 1, 4, 8, 24 or 32 bits per pixel. Simple enough to need
// no library, so every system shares this reader.
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"
#include "platform/codecs/StillDecoders.hpp"

namespace lumi {

using codecs::Fail;

namespace {
// Put together byte by byte, so neither the alignment of p nor the byte order of the machine
// matters.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

// Checks the header, the palette and the extent of the pixel rows before allocating the picture.
// It decodes into a local bitmap, so `out` is left alone when decoding fails.
bool codecs::DecodeBmp(const uint8_t* d, size_t n, TBitmap32& out, std::string* error) {
  // 54 bytes are the 14-byte file header and the smallest accepted info header of 40, which covers
  // all the fixed offsets read below.
  if (n < 54 || d[0] != 'B' || d[1] != 'M') return Fail(error, "BMP: bad header");
  const uint32_t dataOff = Le32(d + 10);
  const uint32_t hdrSize = Le32(d + 14);
  if (hdrSize < 40 || 14 + size_t(hdrSize) > n) return Fail(error, "BMP: unsupported header");
  const int32_t w = int32_t(Le32(d + 18));
  // A negative height stores the rows top-down; -2^31 has no positive counterpart in 32 bits.
  const int64_t storedHeight = int32_t(Le32(d + 22));
  const uint16_t bpp = Le16(d + 28);
  const uint32_t compression = Le32(d + 30);
  uint32_t colours = Le32(d + 46);
  const bool topDown = storedHeight < 0;
  const int64_t height = topDown ? -storedHeight : storedHeight;
  if (w <= 0 || height <= 0 || !PictureSizeAllowed(w, height) || (compression != 0 && compression != 3))
    return Fail(error, "BMP: unsupported size or compression");
  const int32_t h = int32_t(height);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail(error, "BMP: unsupported depth");
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0, or one too large for the depth, means the full table: 16 entries at 4 bits.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    size_t palOff = 14 + hdrSize;
    if (palOff + size_t(colours) * 4 > n) return Fail(error, "BMP: truncated palette");
    for (uint32_t i = 0; i < colours; ++i) {
      const uint8_t* p = d + palOff + i * 4;
      palette.push_back(Color32(255, p[2], p[1], p[0]));
    }
  }
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which round up to 128
  // and give 16 bytes.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  // dataOff is compared first, since n - dataOff would wrap if it lay beyond the end.
  if (dataOff > n || stride * size_t(h) > n - dataOff) return Fail(error, "BMP: truncated pixels");
  TBitmap32 r(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // In a bottom-up picture of 3 rows, y = 0 reads stored row 2.
    const uint8_t* row = d + dataOff + stride * size_t(topDown ? y : h - 1 - y);
    TColor32* dst = r.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      switch (bpp) {
        case 32: dst[x] = Color32(row[x * 4 + 3], row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
        case 24: dst[x] = Color32(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
        default: {
          // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by
          // 0; at 1 bit x = 10 reads byte 1 shifted by 5.
          uint32_t idx;
          if (bpp == 8) idx = row[x];
          else if (bpp == 4) idx = (row[x / 2] >> ((1 - x % 2) * 4)) & 15;
          else idx = (row[x / 8] >> (7 - x % 8)) & 1;
          // The palette may hold fewer entries than the depth can address; an index beyond it
          // gives opaque black.
          dst[x] = idx < palette.size() ? palette[idx] : 0xFF000000u;
        }
      }
    }
  }
  out = std::move(r);
  return true;
}

}  // namespace lumi
