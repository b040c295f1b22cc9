#pragma once
// The demo's sprites: a gull flapping its wings (animated GIF with a transparent colour) and a
// small sailing boat (PNG with soft, antialiased alpha edges).
#include <string>

#include "platform/TBitmap32.hpp"

namespace lumi::demo {

constexpr int kBirdWidth = 48, kBirdHeight = 32, kBirdFrames = 8;
// Delay of each frame in GIF units (hundredths of a second).
constexpr int kBirdFrameDelay = 8;

// One frame of the gull, facing right; pixels outside the bird have alpha 0, the others 255.
TBitmap32 PaintBirdFrame(int frame);

// Writes the looping animated GIF. False, with `error` set and no file left behind, on failure.
bool WriteBirdGif(const std::string& path, std::string* error);

// The sailing boat, facing right, with straight alpha.
TBitmap32 PaintBoat();

}  // namespace lumi::demo
