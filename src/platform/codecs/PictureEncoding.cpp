// JPEG through libjpeg-turbo, PNG through libpng's simplified writing interface.
#include "platform/codecs/PictureEncoding.hpp"

#include <png.h>

#include <cstdlib>

#include "platform/codecs/JpegErrors.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality) {
  std::vector<uint8_t> result;
  if (bmp.Empty()) return result;
  jpeg_compress_struct cinfo{};
  codecs::TJpegErrors err{};
  cinfo.err = codecs::InstallJpegErrors(err);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = JDIMENSION(bmp.Width);
  cinfo.image_height = JDIMENSION(bmp.Height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rowPtr = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(bmp.Row(int32_t(cinfo.next_scanline))));
    jpeg_write_scanlines(&cinfo, &rowPtr, 1);
  }
  jpeg_finish_compress(&cinfo);
  result.assign(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return result;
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
    packed.resize(bmp.Bits.size() * 3);
    for (size_t i = 0; i < bmp.Bits.size(); ++i) {
      packed[i * 3 + 0] = BlueOf(bmp.Bits[i]);
      packed[i * 3 + 1] = GreenOf(bmp.Bits[i]);
      packed[i * 3 + 2] = RedOf(bmp.Bits[i]);
    }
    pixels = packed.data();
  }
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

}  // namespace lumi
