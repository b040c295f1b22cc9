#pragma once
// Shared fixtures of the object tests: a simulated clock installed for the test, tiny GIF files
// written with giflib's encoder, and object texts.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/uObject.hpp"
#include "platform/Clock.hpp"
#include "platform/Random.hpp"

namespace lumi::test {

class SimClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&SimClock);
    SeedRandom(7);
  }
  void TearDown() override { SetClock(nullptr); }
  TSimulatedClock SimClock{100000};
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
  std::string out;
  auto write = [](GifFileType* g, const GifByteType* data, int len) {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), size_t(len));
    return len;
  };
  int err = 0;
  GifFileType* gif = EGifOpen(&out, write, &err);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  int size = 2;
  while (size < int(rgb.size())) size *= 2;
  std::vector<GifColorType> colors(size_t(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < rgb.size(); ++i)
    colors[i] = GifColorType{uint8_t(rgb[i] >> 16), uint8_t(rgb[i] >> 8), uint8_t(rgb[i])};
  ColorMapObject* map = GifMakeMapObject(size, colors.data());
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  if (loopCount >= 0) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType sub[] = {1, GifByteType(loopCount & 0xFF), GifByteType(loopCount >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, app);
    EGifPutExtensionBlock(gif, 3, sub);
    EGifPutExtensionTrailer(gif);
  }
  for (const auto& f : frames) {
    if (f.Control) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f.Disposal;
      gcb.DelayTime = f.Delay;
      gcb.TransparentColor = f.TransparentIndex;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr);
    std::vector<GifPixelType> row(size_t(f.Width));
    for (int y = 0; y < f.Height; ++y) {
      for (int x = 0; x < f.Width; ++x) row[size_t(x)] = f.Indices[size_t(y * f.Width + x)];
      EGifPutLine(gif, row.data(), f.Width);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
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

// Sets the engine-written fields and starts the object without threads.
inline void StartManual(TAnimObject& obj, int sceneW, int sceneH, int frameW = -1, int frameH = -1) {
  obj.ManualTicking = true;
  obj.SceneWidth = sceneW;
  obj.SceneHeight = sceneH;
  obj.FrameRect = TRect{0, 0, frameW < 0 ? sceneW : frameW, frameH < 0 ? sceneH : frameH};
  obj.StartAnimation();
}

}  // namespace lumi::test
