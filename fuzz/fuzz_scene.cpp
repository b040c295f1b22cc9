// A whole scene from arbitrary project bytes, played as `render` plays it: loaded with its
// objects pointed at small real pictures (the demo's gull and boat, a JPEG and a BMP under each
// object's unpacked name), fitted to a small screen with the clock shown, and a few frames
// rendered on the simulated clock with the objects ticked by the deterministic driver.
#include <string>
#include <vector>

#include "FuzzFile.hpp"
#include "FuzzPictures.hpp"
#include "demo/DemoSprites.hpp"
#include "engine/ScenePlayer.hpp"
#include "objects/ObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/Random.hpp"
#include "platform/codecs/PictureEncoding.hpp"

namespace {

constexpr int kPictureObjects = 8;
constexpr int32_t kScreenWidth = 96, kScreenHeight = 54;
constexpr int kFrames = 4;
constexpr uint32_t kFrameMs = 40;

// The folder the objects' pictures are taken from, as an unpacked scene names them.
const std::string& MediaFolder() {
  static lumi::TTempFolder folder("lumifuzz-media");
  static const bool written = [] {
    using namespace lumi;
    const std::vector<uint8_t> png = EncodePng(demo::PaintBoat(), true);
    const std::vector<uint8_t> jpg = EncodeJpeg(fuzz::Gradient(12, 9), 80);
    const std::vector<uint8_t> bmp = fuzz::WriteBmp(fuzz::Gradient(7, 5), 24);
    const std::string gifPath = folder.Add("gull.gif");
    if (!demo::WriteBirdGif(gifPath, nullptr)) std::abort();
    const auto gif = ReadFileBytes(gifPath);
    if (!gif) std::abort();
    for (int i = 0; i < kPictureObjects; ++i) {
      const std::string name = "obj" + std::to_string(i);
      for (const auto& [ext, bytes] : {std::pair{".gif", &*gif}, {".png", &png}, {".jpg", &jpg}, {".bmp", &bmp}})
        if (!WriteFileBytes(folder.Add(name + ext), bytes->data(), bytes->size())) std::abort();
    }
    return true;
  }();
  (void)written;
  return folder.Folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  const std::string& media = MediaFolder();
  const std::string project = fuzz::InputFile(data, size);
  TSimulatedClock clock(0, TTimeOfDay{23, 59, 58});
  {
    TScenePlayer scene(clock, 1);
    if (scene.Load(project, media)) {
      scene.Start(TPlayOptions{true, false, 100, true, 3}, kScreenWidth, kScreenHeight);
      if (scene.Engine) {
        scene.Engine->MaxCatchUpRounds = 0;
        for (int i = 0; i < kFrames; ++i) {
          clock.Advance(kFrameMs);
          scene.Engine->RenderFrame();
        }
        const TBitmap32& frame = scene.Engine->OutputBitmap();
        if (frame.Width() != kScreenWidth || frame.Height() != kScreenHeight) __builtin_trap();
      }
    }
  }
  return 0;
}
