// JPEG through libjpeg-turbo, PNG through libpng (its simplified writing interface for small
// files, the row-by-row one where speed counts), GIF through giflib.
#include "platform/codecs/PictureEncoding.hpp"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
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
  cinfo.image_width = JDIMENSION(bmp.Width());
  cinfo.image_height = JDIMENSION(bmp.Height());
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

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The simplified interface tries every filter on every row and deflates at the default level:
// several times the cost of one deflate pass. Level 1 with the Sub filter alone costs about one
// pass and still shrinks smooth photographs well, since neighbours differ little along a row.
std::vector<uint8_t> EncodePngFast(const TBitmap32& bmp, bool withAlpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  const size_t channels = withAlpha ? 4 : 3;
  std::vector<png_byte> row(size_t(bmp.Width()) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  out.reserve(size_t(bmp.Width()) * size_t(bmp.Height()) * channels / 2);
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(bmp.Width()), png_uint_32(bmp.Height()), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  // Fewer, larger IDAT chunks: less per-chunk overhead on frames of several megabytes.
  png_set_compression_buffer_size(png, 1u << 17);
  png_write_info(png, info);
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    const TColor32* src = bmp.Row(y);
    png_byte* dst = row.data();
    for (int32_t x = 0; x < bmp.Width(); ++x, dst += channels) {
      dst[0] = RedOf(src[x]);
      dst[1] = GreenOf(src[x]);
      dst[2] = BlueOf(src[x]);
      if (withAlpha) dst[3] = AlphaOf(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha, TPngEffort effort) {
  if (bmp.Empty()) return {};
  if (effort == TPngEffort::Fast) return EncodePngFast(bmp, withAlpha);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(bmp.Width());
  img.height = png_uint_32(bmp.Height());
  // Without alpha the picture is written as RGB so that every reader sees it opaque.
  img.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  // With alpha the rows are written as they lie, a view's pitch apart; without, they are packed
  // into RGB first.
  std::vector<uint8_t> packed;
  const void* pixels = bmp.Row(0);
  png_int_32 stride = png_int_32(bmp.RowPitch()) * 4;
  if (!withAlpha) {
    const size_t w = size_t(bmp.Width());
    packed.resize(w * size_t(bmp.Height()) * 3);
    uint8_t* dst = packed.data();
    for (int32_t y = 0; y < bmp.Height(); ++y)
      for (const TColor32 *p = bmp.Row(y), *end = p + w; p != end; ++p, dst += 3) {
        dst[0] = BlueOf(*p);
        dst[1] = GreenOf(*p);
        dst[2] = RedOf(*p);
      }
    pixels = packed.data();
    stride = 0;
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, stride, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, stride, nullptr)) return {};
  out.resize(size);
  return out;
}

bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha, TPngEffort effort) {
  auto bytes = EncodePng(bmp, withAlpha, effort);
  return !bytes.empty() && WriteFileBytes(path, bytes.data(), bytes.size());
}

namespace {

int AppendGifBytes(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

// giflib takes only tables of a power of two entries. Null for no table (or one too large).
ColorMapObject* MakeColorMap(const std::vector<TColor32>& table) {
  if (table.empty() || table.size() > 256) return nullptr;
  int size = 2;
  while (size < int(table.size())) size *= 2;
  std::vector<GifColorType> colors(size_t(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < table.size(); ++i)
    colors[i] = GifColorType{RedOf(table[i]), GreenOf(table[i]), BlueOf(table[i])};
  return GifMakeMapObject(size, colors.data());
}

bool PutLoopCount(GifFileType* gif, int32_t loops) {
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType count[] = {1, GifByteType(loops & 0xFF), GifByteType((loops >> 8) & 0xFF)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof count, count) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const TGifFrame& f) {
  if (f.Width <= 0 || f.Height <= 0 || f.Indices.size() != size_t(f.Width) * size_t(f.Height)) return false;
  if (f.LocalColors.size() > 256) return false;
  if (f.HasControl) {
    const GifByteType control[4] = {f.ControlFlags, GifByteType(f.Delay & 0xFF), GifByteType(f.Delay >> 8),
                                    f.TransparentIndex};
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK) return false;
  }
  ColorMapObject* local = MakeColorMap(f.LocalColors);
  // giflib keeps its copy of the previous frame's table and, when this frame has none, drops the
  // pointer without freeing it.
  if (!local && gif->Image.ColorMap) {
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  const bool described = EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, local) == GIF_OK;
  GifFreeMapObject(local);
  if (!described) return false;
  // giflib masks the indices of a line in place.
  std::vector<GifPixelType> row(size_t(f.Width));
  for (int32_t y = 0; y < f.Height; ++y) {
    std::copy_n(f.Indices.begin() + ptrdiff_t(y) * f.Width, f.Width, row.begin());
    if (EGifPutLine(gif, row.data(), f.Width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeGif(const TGifData& gif) {
  if (gif.GlobalColors.size() > 256) return {};
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* file = EGifOpen(&out, AppendGifBytes, &err);
  if (!file) return {};
  EGifSetGifVersion(file, true);
  ColorMapObject* global = MakeColorMap(gif.GlobalColors);
  bool ok = EGifPutScreenDesc(file, gif.Width, gif.Height, 8, gif.BackgroundIndex, global) == GIF_OK;
  GifFreeMapObject(global);
  if (ok && gif.LoopCount >= 0) ok = PutLoopCount(file, gif.LoopCount);
  for (size_t i = 0; ok && i < gif.Frames.size(); ++i) ok = PutFrame(file, gif.Frames[i]);
  if (EGifCloseFile(file, &err) != GIF_OK) ok = false;
  return ok ? out : std::vector<uint8_t>{};
}

}  // namespace lumi
