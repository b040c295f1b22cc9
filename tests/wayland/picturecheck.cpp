// Pictures for the Wayland saver test: a background that shows any mis-scaling or offset, and the
// comparison of a screenshot with the render of the same scene.
//
//   lumi_picturecheck pattern OUT.png W H
//       a grid of 20-pixel squares, each of its own colour, with a dark one-pixel border: after
//       fitting, every square edge lands where the scale puts it, so a picture drawn at another
//       size or place differs along thousands of edges
//   lumi_picturecheck compare SHOT.png EXPECTED.png
//       stdout: "<shot W>x<shot H> <expected W>x<expected H> <mean> <per mille> <lit per mille>"
//       mean: mean absolute difference per colour channel (0..255, two decimals); per mille: the
//       share of pixels where some channel differs by more than 16; lit: the share of the shot's
//       pixels brighter than near-black. The sizes are always printed; the rest is "- - -" when
//       they differ. Exit 0 when both pictures could be read, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/PictureDecoding.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"

namespace {

using lumi::TBitmap32;

std::optional<TBitmap32> ReadPicture(const char* path) {
  auto bytes = lumi::ReadFileBytes(path);
  if (!bytes) {
    std::fprintf(stderr, "lumi_picturecheck: cannot read %s\n", path);
    return std::nullopt;
  }
  auto decoded = lumi::DecodePicture(*bytes);
  if (!decoded) {
    std::fprintf(stderr, "lumi_picturecheck: %s: %s\n", path, decoded.Error().c_str());
    return std::nullopt;
  }
  return std::move(decoded.Image().Pixels);
}

int Pattern(const char* out, int w, int h) {
  constexpr int kCell = 20;
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x / kCell, cy = y / kCell;
      const bool border = x % kCell == 0 || y % kCell == 0;
      const uint8_t r = uint8_t(40 + (cx * 37) % 200), g = uint8_t(40 + (cy * 53) % 200),
                    b = uint8_t(40 + ((cx + cy) * 71) % 200);
      bmp.Pixel(x, y) = border ? lumi::Color32(255, 10, 10, 10) : lumi::Color32(255, r, g, b);
    }
  if (!lumi::WritePngFile(out, bmp)) {
    std::fprintf(stderr, "lumi_picturecheck: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

int Compare(const char* shotPath, const char* expectedPath) {
  const auto shot = ReadPicture(shotPath);
  const auto expected = ReadPicture(expectedPath);
  if (!shot || !expected) return 1;
  std::printf("%dx%d %dx%d ", shot->Width(), shot->Height(), expected->Width(), expected->Height());
  if (shot->Width() != expected->Width() || shot->Height() != expected->Height()) {
    std::printf("- - -\n");
    return 0;
  }
  double sum = 0;
  long off = 0, lit = 0;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) {
      const auto a = shot->Pixel(x, y), b = expected->Pixel(x, y);
      const int d[3] = {std::abs(lumi::RedOf(a) - lumi::RedOf(b)), std::abs(lumi::GreenOf(a) - lumi::GreenOf(b)),
                        std::abs(lumi::BlueOf(a) - lumi::BlueOf(b))};
      sum += d[0] + d[1] + d[2];
      if (d[0] > 16 || d[1] > 16 || d[2] > 16) ++off;
      if (lumi::RedOf(a) > 24 || lumi::GreenOf(a) > 24 || lumi::BlueOf(a) > 24) ++lit;
    }
  const long pixels = long(shot->Width()) * shot->Height();
  std::printf("%.2f %ld %ld\n", pixels ? sum / (3.0 * double(pixels)) : 0.0, pixels ? off * 1000 / pixels : 0,
              pixels ? lit * 1000 / pixels : 0);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: lumi_picturecheck pattern OUT.png W H\n"
                       "       lumi_picturecheck compare SHOT.png EXPECTED.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "pattern") == 0) {
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return Usage();
    return Pattern(argv[2], w, h);
  }
  if (argc == 4 && std::strcmp(argv[1], "compare") == 0) return Compare(argv[2], argv[3]);
  return Usage();
}
