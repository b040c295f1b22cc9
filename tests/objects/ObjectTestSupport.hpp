#pragma once
// Shared fixtures of the object tests: a simulated clock and a seeded generator for the test, tiny
// GIF files written with the project's GIF encoder, and object texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/AnimObjectProbe.hpp"
#include "objects/uObject.hpp"
#include "platform/Clock.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Random.hpp"

namespace lumi::test {

class SimClockTest : public ::testing::Test {
 protected:
  void SetUp() override {}
  TSimulatedClock SimClock{100000};
  TRandom Random{7};
};

struct GifFrameSpec {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Width x Height
  int Delay = 10;                // hundredths
  int Disposal = 0;
  int TransparentIndex = -1;  // -1: none
  bool Control = true;        // write a Graphic Control Extension
};

// palette: RGB triples (its size is padded to a power of two).
inline std::string MakeGif(int w, int h, const std::vector<uint32_t>& rgb, const std::vector<GifFrameSpec>& frames,
                           int loopCount = -1) {
  TGifData gif;
  gif.Width = w;
  gif.Height = h;
  gif.LoopCount = loopCount;
  for (uint32_t c : rgb) gif.GlobalColors.push_back(0xFF000000u | c);
  for (const auto& f : frames) {
    TGifFrame frame;
    frame.Left = f.Left;
    frame.Top = f.Top;
    frame.Width = f.Width;
    frame.Height = f.Height;
    frame.Indices = f.Indices;
    frame.HasControl = f.Control;
    if (f.Control) {
      frame.SetDisposal(f.Disposal);
      frame.SetTransparentFlag(f.TransparentIndex >= 0);
      frame.Delay = uint16_t(f.Delay);
      frame.TransparentIndex = uint8_t(f.TransparentIndex);  // -1 writes 255, as giflib's helper does
    }
    gif.Frames.push_back(std::move(frame));
  }
  const std::vector<uint8_t> bytes = EncodeGif(gif);
  EXPECT_FALSE(bytes.empty());
  return std::string(bytes.begin(), bytes.end());
}

// A frame of one colour index.
inline GifFrameSpec SolidFrame(int left, int top, int w, int h, uint8_t index, int delay = 10, int disposal = 0) {
  GifFrameSpec f;
  f.Left = left;
  f.Top = top;
  f.Width = w;
  f.Height = h;
  f.Indices.assign(size_t(w * h), index);
  f.Delay = delay;
  f.Disposal = disposal;
  return f;
}

// "[Obj<index>]" followed by the given lines, CR LF ends.
inline std::string Section(int index, const std::vector<std::string>& lines) {
  std::string s = "[Obj" + std::to_string(index) + "]\r\n";
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Sets the engine-written fields and starts the object at `now`, as the engine does.
inline void StartManual(TAnimObject& obj, TRandom& random, uint32_t now, int sceneW, int sceneH, int frameW = -1,
                        int frameH = -1) {
  obj.SceneWidth = sceneW;
  obj.SceneHeight = sceneH;
  obj.FrameRect = TRect{0, 0, frameW < 0 ? sceneW : frameW, frameH < 0 ? sceneH : frameH};
  obj.StartAnimation(now, random);
}

}  // namespace lumi::test
