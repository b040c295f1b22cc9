// The run-coded region map on arbitrary integers: it decodes within the picture size limit or
// raises, and a decoded map encodes back to runs that decode to the same regions (pixels no run
// painted count as region 0).
#include <cstring>
#include <exception>

#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  TDynIntArray map(size / 4);
  if (!map.empty()) std::memcpy(map.data(), data, map.size() * 4);
  // The loader paints a map only of its background's size, which decoded first; maps of more
  // than a million pixels would only spend the second on clearing and comparing memory.
  if (map.size() >= 2 && int64_t(map[0]) * map[1] > 1'000'000) return 0;
  TBitmap32 bmp;
  try {
    DecodeRunMap(map, bmp);
  } catch (const std::exception&) {
    return 0;
  }
  if (!PictureSizeAllowed(bmp.Width(), bmp.Height())) __builtin_trap();
  // A map of width 0 (no runs) decodes to no pixels at all; no background ever matches it.
  if (bmp.Empty()) return 0;
  TBitmap32 again;
  DecodeRunMap(EncodeRunMap(bmp), again);
  if (again.Width() != bmp.Width() || again.Height() != bmp.Height()) __builtin_trap();
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x)
      if (RegionIndexOfColour(again.Pixel(x, y)) != RegionIndexOfColour(bmp.Pixel(x, y) & 0x00FFFFFF)) __builtin_trap();
  return 0;
}
