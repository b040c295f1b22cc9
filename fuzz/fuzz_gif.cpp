// GIF decoding on arbitrary bytes, and a GIF that decodes played through all its frames as a
// scene object would play it: two objects (one keyed on its corner colour with every frame
// restored to the background, one mirrored and half transparent) over a small scene, ticked by
// the deterministic driver and drawn after every frame.
#include <algorithm>
#include <string>

#include "FuzzFile.hpp"
#include "objects/GifPlayer.hpp"
#include "objects/ObjectDriver.hpp"
#include "objects/uObject.hpp"
#include "platform/Clock.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/Random.hpp"

namespace {

const char kObjects[] =
    "[Obj0]\r\nObjType=GIF\r\nFilename=input\r\nTransparent=1\r\nTransparentType=1\r\nRefreshFrame=1\r\n"
    "Left=3\r\nTop=2\r\nMotion=1\r\nSpeed=5\r\n"
    "[Obj1]\r\nObjType=GIF\r\nFilename=input\r\nTransparent=1\r\nTransparentType=0\r\nObjFacing=1\r\n"
    "Opacity=50\r\nScaled=1\r\nWidth=37\r\nHeight=23\r\n";
constexpr int32_t kSceneWidth = 64, kSceneHeight = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  TGifData gif;
  std::string error;
  if (!DecodeGif(data, size, gif, &error)) return 0;
  if (gif.Frames.empty() || !PictureSizeAllowed(gif.Width, gif.Height)) __builtin_trap();
  for (const auto& f : gif.Frames)
    if (f.Indices.size() != size_t(f.Width) * size_t(f.Height)) __builtin_trap();

  // Each object holds the screen twice (picture and mirror) and mirrors it on every draw: play
  // screens of up to a million pixels, so that every input stays well within its second.
  if (int64_t(gif.Width) * gif.Height > 1'000'000) return 0;
  const std::string file = fuzz::InputFile(data, size);
  TSimulatedClock clock(1000);
  TRandom random(1);
  {
    TAnimObjects objects;
    std::string text = kObjects;
    for (size_t at; (at = text.find("=input")) != std::string::npos;) text.replace(at + 1, 5, file);
    objects.LoadFromText(text);
    for (auto& obj : objects.Items) {
      obj->SceneWidth = kSceneWidth;
      obj->SceneHeight = kSceneHeight;
      obj->FrameRect = TRect{0, 0, kSceneWidth, kSceneHeight};
      obj->StartAnimation(clock.TickCount(), random);
    }
    TObjectDriver driver;
    driver.Start(clock.TickCount());
    TBitmap32 scene(kSceneWidth, kSceneHeight);
    // Every frame once, and the first again: each step waits out the frame's delay.
    for (size_t i = 0; i <= gif.Frames.size(); ++i) {
      const int64_t us = GifFrameDelayMicros(gif.Frames[i % gif.Frames.size()], 100);
      clock.Advance(uint32_t(std::max<int64_t>(us / 1000, 5) - 5));
      clock.Advance(5);
      driver.AdvanceTo(objects, clock.TickCount(), 0);
      for (auto& obj : objects.Items) {
        obj->SyncPicture();
        obj->Draw(scene, obj->View());
      }
    }
  }
  return 0;
}
