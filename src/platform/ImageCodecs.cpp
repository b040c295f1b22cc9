/*
 * Turns JPEG, PNG and BMP bytes in memory into 32-bit 0xAARRGGBB bitmaps, and bitmaps back into
 * JPEG or PNG bytes. The decoders check the size given in the header before they allocate pixels,
 * build the picture in a local and move it to `out` as their last step, so a failed decode leaves
 * `out` as it was. The encoders signal failure by an empty vector. libjpeg reports errors by a
 * jump back into the calling function, libpng's simplified interface by return values, and the BMP
 * reader checks its offsets itself.
 */
#include "platform/ImageCodecs.hpp"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/os/Files.hpp"

namespace lumi {

namespace {
void SetError(std::string* e, const std::string& m) {
  if (e) *e = m;
}
}  // namespace

// Looks at the signature only, so a match does not mean the rest decodes. Each length test stands
// before its byte comparison, which keeps short or empty input from being read past its end. GIF
// is recognised, but none of the decoders below takes it.
TImageFormat SniffImageFormat(const uint8_t* d, size_t n) {
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return TImageFormat::Jpeg;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return TImageFormat::Png;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return TImageFormat::Bmp;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return TImageFormat::Gif;
  return TImageFormat::Unknown;
}

// ---- JPEG -------------------------------------------------------------------------------

namespace {
// `mgr` must stay the first member: libjpeg knows only the address of `mgr`, and JpegErrorExit
// casts that address back to the whole struct.
struct JpegErr {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};
// libjpeg requires that error_exit does not return. The message is formatted before the jump
// because the landing code destroys `cinfo`, which holds the message's parameters.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}
// Drops the warnings and traces libjpeg would print to stderr. Damage that libjpeg only warns
// about therefore does not fail the decode.
void JpegSilence(j_common_ptr, int) {}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error) {
  if (!data || size == 0) {
    SetError(error, "empty JPEG picture");
    return false;
  }
  // Zeroed so that jpeg_destroy_decompress finds no memory manager to release if creating the
  // object is itself what fails.
  jpeg_decompress_struct cinfo{};
  JpegErr err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilence;
  // Locals touched after setjmp must not live in registers.
  std::vector<uint8_t> row;
  // Declared before setjmp, so a jump back stays within its scope and the ordinary return frees
  // its pixels.
  TBitmap32 result;
  // The first pass yields 0 and goes on; an error in any libjpeg call below comes back here with
  // 1.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    SetError(error, std::string("JPEG: ") + err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    SetError(error, "JPEG: no header");
    return false;
  }
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    SetError(error, "JPEG: picture too large");
    return false;
  }
  // Must stand between the two calls: jpeg_read_header sets a default output format and
  // jpeg_start_decompress fixes the one chosen.
  cinfo.out_color_space = JCS_EXT_BGRA;  // little-endian 0xAARRGGBB words
  jpeg_start_decompress(&cinfo);
  const int32_t w = int32_t(cinfo.output_width), h = int32_t(cinfo.output_height);
  result.SetSize(w, h, 0xFF000000u);
  // jpeg_read_scanlines advances output_scanline itself, which both picks the next bitmap row and
  // ends the loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowPtr = reinterpret_cast<JSAMPROW>(result.Row(int32_t(cinfo.output_scanline)));
    jpeg_read_scanlines(&cinfo, &rowPtr, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  for (auto& p : result.Bits) p |= 0xFF000000u;
  out = std::move(result);
  return true;
}

std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality) {
  std::vector<uint8_t> result;
  if (bmp.Empty()) return result;
  jpeg_compress_struct cinfo{};
  JpegErr err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return {};
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates and grows this buffer, but freeing it is left to the caller.
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = JDIMENSION(bmp.Width);
  cinfo.image_height = JDIMENSION(bmp.Height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  // Needs the input colour space set above, and must precede jpeg_set_quality because it resets
  // the quality to its own default.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rowPtr = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(bmp.Row(int32_t(cinfo.next_scanline))));
    jpeg_write_scanlines(&cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The final address and length are stored by jpeg_finish_compress, so the copy has to wait until
  // after it.
  result.assign(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return result;
}

// ---- PNG --------------------------------------------------------------------------------

bool DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // For null or empty input libpng is not called and `message` stays empty, hence the fallback
  // text.
  if (!data || size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
    SetError(error, std::string("PNG: ") + (img.message[0] ? img.message : "cannot read"));
    png_image_free(&img);
    return false;
  }
  if (!PictureSizeAllowed(img.width, img.height)) {
    png_image_free(&img);
    SetError(error, "PNG: picture too large");
    return false;
  }
  // Has to be read now: the next line replaces the file's own format by the requested one.
  const bool hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  TDecodedImage result;
  result.Pixels.SetSize(int32_t(img.width), int32_t(img.height));
  // A row stride of 0 means rows packed without gaps, as they lie in Bits.
  if (!png_image_finish_read(&img, nullptr, result.Pixels.Bits.data(), 0, nullptr)) {
    SetError(error, std::string("PNG: ") + img.message);
    png_image_free(&img);
    return false;
  }
  // Saves the alpha before the loop below overwrites it: 0x80102030 puts 0x80 in the plane and
  // becomes 0xFF102030 in the picture.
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

std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha) {
  if (bmp.Empty()) return {};
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(bmp.Width);
  img.height = png_uint_32(bmp.Height);
  // Without alpha the picture is written as RGB so that every reader sees it opaque.
  img.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> packed;
  const void* pixels = bmp.Bits.data();
  if (!withAlpha) {
    // Three bytes a pixel in blue, green, red order; pixel 1 fills bytes 3 to 5.
    packed.resize(bmp.Bits.size() * 3);
    for (size_t i = 0; i < bmp.Bits.size(); ++i) {
      packed[i * 3 + 0] = BlueOf(bmp.Bits[i]);
      packed[i * 3 + 1] = GreenOf(bmp.Bits[i]);
      packed[i * 3 + 2] = RedOf(bmp.Bits[i]);
    }
    pixels = packed.data();
  }
  // The first call has no buffer and only works out the size; the second writes into a buffer of
  // that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha) {
  auto bytes = EncodePng(bmp, withAlpha);
  return !bytes.empty() && WriteFileBytes(path, bytes.data(), bytes.size());
}

// ---- BMP --------------------------------------------------------------------------------

namespace {
// Widening before the shift keeps a high top byte out of an int's sign bit.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

// The 54 bytes are the 14-byte file header and the smallest accepted info header of 40, so the
// fixed offsets read below lie inside the input.
bool DecodeBmp(const uint8_t* d, size_t n, TBitmap32& out, std::string* error) {
  if (n < 54 || d[0] != 'B' || d[1] != 'M') {
    SetError(error, "BMP: bad header");
    return false;
  }
  const uint32_t dataOff = Le32(d + 10);
  const uint32_t hdrSize = Le32(d + 14);
  if (hdrSize < 40 || 14 + size_t(hdrSize) > n) {
    SetError(error, "BMP: unsupported header");
    return false;
  }
  const int32_t w = int32_t(Le32(d + 18));
  int32_t h = int32_t(Le32(d + 22));
  const uint16_t bpp = Le16(d + 28);
  const uint32_t compression = Le32(d + 30);
  uint32_t colours = Le32(d + 46);
  // A negative height marks rows stored from the top; otherwise the bottom row comes first.
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || !PictureSizeAllowed(w, h) || (compression != 0 && compression != 3)) {
    SetError(error, "BMP: unsupported size or compression");
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
    SetError(error, "BMP: unsupported depth");
    return false;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 means a full table, and a larger one is cut to what the depth can index: at 4
    // bits both 0 and 300 give 16.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    size_t palOff = 14 + hdrSize;
    if (palOff + size_t(colours) * 4 > n) {
      SetError(error, "BMP: truncated palette");
      return false;
    }
    for (uint32_t i = 0; i < colours; ++i) {
      const uint8_t* p = d + palOff + i * 4;
      palette.push_back(Color32(255, p[2], p[1], p[0]));
    }
  }
  // Rows are padded to whole 4-byte words. At 24 bits and width 5, (120 + 31) / 32 * 4 gives 16
  // bytes for 15 bytes of pixels.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  // `dataOff` is tested first so that the subtraction cannot wrap below zero.
  if (dataOff > n || stride * size_t(h) > n - dataOff) {
    SetError(error, "BMP: truncated pixels");
    return false;
  }
  TBitmap32 r(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // In a bottom-up file of height 3, output row 0 comes from stored row 2.
    const uint8_t* row = d + dataOff + stride * size_t(topDown ? y : h - 1 - y);
    TColor32* dst = r.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      switch (bpp) {
        case 32: dst[x] = Color32(row[x * 4 + 3], row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
        case 24: dst[x] = Color32(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
        // Depths 1, 4 and 8. The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts
        // by 4 and x = 1 by 0.
        default: {
          uint32_t idx;
          if (bpp == 8) idx = row[x];
          else if (bpp == 4) idx = (row[x / 2] >> ((1 - x % 2) * 4)) & 15;
          else idx = (row[x / 8] >> (7 - x % 8)) & 1;
          // The table may be shorter than the depth allows; an index beyond it gives opaque black.
          dst[x] = idx < palette.size() ? palette[idx] : 0xFF000000u;
        }
      }
    }
  }
  out = std::move(r);
  return true;
}

}  // namespace lumi
