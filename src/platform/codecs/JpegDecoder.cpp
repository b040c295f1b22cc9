// JPEG through libjpeg-turbo.
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"
#include "platform/codecs/StillDecoders.hpp"
#include "platform/codecs/JpegErrors.hpp"

#include <cstdio>

namespace lumi {

using codecs::Fail;

namespace {
// Called by the library between passes and while it reads a multi-scan picture: a progressive
// picture that repeats its scans without end would otherwise cost a whole decode per scan.
void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > limits::kMaxJpegScans) {
    auto* err = reinterpret_cast<codecs::TJpegErrors*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s",
                  limits::LimitMessage("a picture of " + std::to_string(d->input_scan_number) + " scans",
                                       std::to_string(limits::kMaxJpegScans) + " scans")
                      .c_str());
    longjmp(err->jump, 1);
  }
}

// One row of CMYK samples, as the library delivers them, into opaque BGRA in place. Pictures
// with an Adobe marker store the inks inverted (as Photoshop writes them), others plainly.
void CmykRowToBgra(uint8_t* row, int32_t width, bool inverted) {
  for (int32_t x = 0; x < width; ++x) {
    uint8_t* p = row + 4 * size_t(x);
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = uint8_t((y * k + 127) / 255);
    p[1] = uint8_t((m * k + 127) / 255);
    p[2] = uint8_t((c * k + 127) / 255);
    p[3] = 255;
  }
}
}  // namespace

bool codecs::DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error) {
  if (!data || size == 0) return Fail(error, "empty JPEG picture");
  jpeg_decompress_struct cinfo{};
  codecs::TJpegErrors err{};
  cinfo.err = codecs::InstallJpegErrors(err);
  err.mgr.emit_message = codecs::JpegSilence;
  // Locals touched after setjmp must not live in registers.
  TBitmap32 result;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, std::string("JPEG: ") + err.message);
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = long(limits::kMaxJpegWorkBytes);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: no header");
  }
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: " + limits::PictureLimitMessage("picture", cinfo.image_width, cinfo.image_height));
  }
  // Huffman coding spends at least one bit on every 8 x 8 block, so a picture of more than 512
  // pixels per byte of its file cannot be complete: libjpeg would make up the rest, at the full
  // cost of the size the header claims.
  if (!cinfo.arith_code && uint64_t(cinfo.image_width) * cinfo.image_height > uint64_t(size) * 512) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: the data ends long before the picture");
  }
  // Four-ink pictures come out as CMYK and are turned into colours row by row; every other kind
  // straight as little-endian 0xAARRGGBB words.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  const int32_t w = int32_t(cinfo.output_width), h = int32_t(cinfo.output_height);
  result.SetSize(w, h, 0xFF000000u);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowPtr = reinterpret_cast<JSAMPROW>(result.Row(int32_t(cinfo.output_scanline)));
    if (jpeg_read_scanlines(&cinfo, &rowPtr, 1) != 1) break;
    if (cmyk) CmykRowToBgra(rowPtr, w, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  result.ForEachPixel([](TColor32& p) { p |= 0xFF000000u; });
  out = std::move(result);
  return true;
}

}  // namespace lumi
