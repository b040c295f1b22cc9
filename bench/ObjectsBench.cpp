// Scene object costs: one Tick, and one GIF frame brought into the picture and drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/ObjectDriver.hpp"
#include "objects/uObject.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Random.hpp"

namespace {

using namespace lumi;

// A looping GIF of `frames` full frames of w x h with a noisy 256-colour palette, every fourth
// pixel transparent.
std::vector<uint8_t> NoisyGif(int w, int h, int frames) {
  TGifData gif;
  gif.Width = w;
  gif.Height = h;
  gif.LoopCount = 0;  // for ever
  for (int i = 0; i < 256; ++i) gif.GlobalColors.push_back(Color32(255, uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)));
  for (int f = 0; f < frames; ++f) {
    TGifFrame frame;
    frame.Width = w;
    frame.Height = h;
    frame.HasControl = true;
    frame.SetTransparentFlag(true);
    frame.Delay = 10;
    frame.Indices.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        frame.Indices[size_t(y) * size_t(w) + size_t(x)] =
            uint8_t((x % 4 == 0) ? 0 : (x * 3 + y * 5 + f * 11) % 255 + 1);
    gif.Frames.push_back(std::move(frame));
  }
  return EncodeGif(gif);
}

void BM_ObjectTick(benchmark::State& state) {
  TSimulatedClock clock(1000);
  TRandom random(1);
  TAnimObjects list;
  list.LoadFromText("[Obj0]\r\nObjType=IMG\r\nMotion=" + std::to_string(state.range(0)) +
                    "\r\nObjFacing=1\r\nDirFlip=1\r\nAppearEffect=1\r\nAppearEffectDur=3600\r\n");
  TAnimObject& obj = *list.Items[0];
  obj.PicWidth = obj.PicHeight = 64;  // placement as for a 64 x 64 sprite; no file needed
  obj.SceneWidth = 1920;
  obj.SceneHeight = 1080;
  obj.FrameRect = TRect{0, 0, 1920, 1080};
  obj.StartAnimation(clock.TickCount(), random);
  for (auto _ : state) {
    clock.Advance(5);
    obj.Tick(clock.TickCount());
    benchmark::DoNotOptimize(obj);
  }
}
BENCHMARK(BM_ObjectTick)->Arg(1)->Arg(2)->Arg(7);

// One due frame composed into the picture (SyncPicture) and the picture drawn scaled 2x onto a
// full-HD frame (Draw), as the engine does for a GIF sprite each time its frame changes.
void BM_GifFrameDraw(benchmark::State& state) {
  const int side = int(state.range(0));
  TSimulatedClock clock(1000);
  TRandom random(1);
  TTempFolder folder("lumi-bench");
  const std::string path = folder.Add("sprite.gif");
  const std::vector<uint8_t> gif = NoisyGif(side, side, 4);
  WriteFileBytes(path, gif.data(), gif.size());
  {
    TAnimObjects list;
    list.LoadFromText("[Obj0]\r\nObjType=GIF\r\nFilename=" + path + "\r\nWidthSize=200\r\nHeightSize=200\r\n");
    TAnimObject& obj = *list.Items[0];
    obj.SceneWidth = 1920;
    obj.SceneHeight = 1080;
    obj.FrameRect = TRect{0, 0, 1920, 1080};
    obj.StartAnimation(clock.TickCount(), random);
    TObjectDriver driver;
    driver.Start(clock.TickCount());
    TBitmap32 frame(1920, 1080, 0xFF204060);
    const TObjectView view = obj.View();
    for (auto _ : state) {
      clock.Advance(120);  // exactly one frame falls due
      driver.AdvanceTo(list, clock.TickCount(), 0);
      obj.SyncPicture();
      obj.Draw(frame, view);
      benchmark::DoNotOptimize(frame.Row(0));
    }
    state.counters["drawn_px"] = double(view.Right - view.Left) * double(view.Bottom - view.Top);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_GifFrameDraw)->Arg(128)->Arg(256);

// Reference for the figure above: a plain row-by-row copy of the same drawn area (2 x side
// squared) into the full-HD frame, so the GIF cost can be quoted as a ratio.
void BM_GifFrameDrawCopyReference(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0)) * 2;
  TBitmap32 src(side, side, 0xFF112233), frame(1920, 1080, 0xFF204060);
  for (auto _ : state) {
    for (int32_t y = 0; y < side; ++y) std::copy(src.Row(y), src.Row(y) + side, frame.Row(y + 100) + 100);
    benchmark::DoNotOptimize(frame.Row(0));
  }
}
BENCHMARK(BM_GifFrameDrawCopyReference)->Arg(128)->Arg(256);

}  // namespace
