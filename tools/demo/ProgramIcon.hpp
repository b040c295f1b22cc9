#pragma once
// The programs' icon, painted by code like the demo scene: a round window onto a lake at dusk,
// the low sun above the horizon and its reflection broken into ripples below it.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi::demo {

// The icon at `size` x `size` pixels (straight alpha, transparent outside the disc). Each size is
// painted from the same shapes, sampled 4 x 4 times per pixel, so the small ones stay crisp.
TBitmap32 PaintProgramIcon(int32_t size);

// The sizes an icon file of the programs carries.
inline constexpr int32_t kProgramIconSizes[] = {16, 32, 48, 256};

// An .ico file holding `images` (square, 1 to 256 pixels): a 32-bit DIB with its AND mask for
// each image under 256 pixels, PNG bytes for the 256 one, as Windows expects them.
std::vector<uint8_t> EncodeIco(std::span<const TBitmap32> images);

}  // namespace lumi::demo
