// JPEG through libjpeg-turbo.
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"
#include "platform/codecs/JpegErrors.hpp"

namespace lumi {

using codecs::Fail;

bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error) {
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
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: no header");
  }
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: picture too large");
  }
  // Huffman coding spends at least one bit on every 8 x 8 block, so a picture of more than 512
  // pixels per byte of its file cannot be complete: libjpeg would make up the rest, at the full
  // cost of the size the header claims.
  if (!cinfo.arith_code && uint64_t(cinfo.image_width) * cinfo.image_height > uint64_t(size) * 512) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(error, "JPEG: the data ends long before the picture");
  }
  cinfo.out_color_space = JCS_EXT_BGRA;  // little-endian 0xAARRGGBB words
  jpeg_start_decompress(&cinfo);
  const int32_t w = int32_t(cinfo.output_width), h = int32_t(cinfo.output_height);
  result.SetSize(w, h, 0xFF000000u);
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

}  // namespace lumi
