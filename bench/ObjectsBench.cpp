// Scene object costs: one worker Tick, and one GIF frame brought into the picture and drawn.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/TObjectDriver.hpp"
#include "objects/uObject.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "platform/Random.hpp"

namespace {

using namespace lumi;

// A looping GIF of `frames` full frames of w x h with a noisy 256-colour palette, every fourth
// pixel transparent.
std::string NoisyGif(int w, int h, int frames) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* d, int n) {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(d), size_t(n));
    return n;
  }, &err);
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colors(256);
  for (int i = 0; i < 256; ++i) colors[size_t(i)] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loopForever[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, app);
  EGifPutExtensionBlock(gif, 3, loopForever);
  EGifPutExtensionTrailer(gif);
  std::vector<GifPixelType> row(static_cast<size_t>(w));
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 10;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) row[size_t(x)] = GifPixelType((x % 4 == 0) ? 0 : (x * 3 + y * 5 + f * 11) % 255 + 1);
      EGifPutLine(gif, row.data(), w);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

void BM_ObjectTick(benchmark::State& state) {
  TSimulatedClock clock(1000);
  SetClock(&clock);
  SeedRandom(1);
  TAnimObjects list;
  list.SetManualTicking(true);
  list.LoadFromText("[Obj0]\r\nObjType=IMG\r\nMotion=" + std::to_string(state.range(0)) +
                    "\r\nObjFacing=1\r\nDirFlip=1\r\nAppearEffect=1\r\nAppearEffectDur=3600\r\n");
  TAnimObject& obj = *list.Items[0];
  obj.PicWidth = obj.PicHeight = 64;  // placement as for a 64 x 64 sprite; no file needed
  obj.SceneWidth = 1920;
  obj.SceneHeight = 1080;
  obj.FrameRect = TRect{0, 0, 1920, 1080};
  obj.StartAnimation();
  for (auto _ : state) {
    clock.Advance(5);
    obj.Tick();
    benchmark::DoNotOptimize(obj.X);
  }
  SetClock(nullptr);
}
BENCHMARK(BM_ObjectTick)->Arg(1)->Arg(2)->Arg(7);

// One due frame composed into the picture (SyncPicture) and the picture drawn scaled 2x onto a
// full-HD frame (Draw), as the engine does for a GIF sprite each time its frame changes.
void BM_GifFrameDraw(benchmark::State& state) {
  const int side = int(state.range(0));
  TSimulatedClock clock(1000);
  SetClock(&clock);
  TTempFolder folder("lumi-bench");
  const std::string path = folder.Add("sprite.gif");
  const std::string gif = NoisyGif(side, side, 4);
  WriteFileBytes(path, gif.data(), gif.size());
  {
    TAnimObjects list;
    list.SetManualTicking(true);
    list.LoadFromText("[Obj0]\r\nObjType=GIF\r\nFilename=" + path + "\r\nWidthSize=200\r\nHeightSize=200\r\n");
    TAnimObject& obj = *list.Items[0];
    obj.SceneWidth = 1920;
    obj.SceneHeight = 1080;
    obj.FrameRect = TRect{0, 0, 1920, 1080};
    obj.StartAnimation();
    TObjectDriver driver(list, clock);
    TBitmap32 frame(1920, 1080, 0xFF204060);
    const TObjectView view = obj.View();
    for (auto _ : state) {
      driver.Advance(120);  // exactly one frame falls due
      obj.SyncPicture();
      obj.Draw(frame, view);
      benchmark::DoNotOptimize(frame.Bits.data());
    }
    state.counters["drawn_px"] = double(view.Right - view.Left) * double(view.Bottom - view.Top);
  }
  std::remove(path.c_str());
  SetClock(nullptr);
}
BENCHMARK(BM_GifFrameDraw)->Arg(128)->Arg(256);

// Reference for the figure above: a plain row-by-row copy of the same drawn area (2 x side
// squared) into the full-HD frame, so the GIF cost can be quoted as a ratio.
void BM_GifFrameDrawCopyReference(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0)) * 2;
  TBitmap32 src(side, side, 0xFF112233), frame(1920, 1080, 0xFF204060);
  for (auto _ : state) {
    for (int32_t y = 0; y < side; ++y) std::copy(src.Row(y), src.Row(y) + side, frame.Row(y + 100) + 100);
    benchmark::DoNotOptimize(frame.Bits.data());
  }
}
BENCHMARK(BM_GifFrameDrawCopyReference)->Arg(128)->Arg(256);

}  // namespace
