// Grabs the X screen once and, for each monitor rectangle given, writes that part to a PNG file
// and prints how much of it is lit: the share of pixels brighter than near-black (per mille) and
// the number of distinct colours (capped). The desktop test judges the numbers.
//
//   lumi_monitorshot OUT-PREFIX WxH+X+Y...   ->  OUT-PREFIX-0.png, OUT-PREFIX-1.png, ...
//   stdout, one line per rectangle: "<index> <lit per mille> <distinct colours>"
#include <cstdio>
#include <string>
#include <unordered_set>

#include "platform/codecs/PictureEncoding.hpp"
#include "window/X11TestSupport.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumi_monitorshot OUT-PREFIX WxH+X+Y...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "lumi_monitorshot: cannot open the display\n");
    return 1;
  }
  const lumi::TBitmap32 screen = lumi::test::Grab(d);
  XCloseDisplay(d);
  if (screen.Empty()) {
    std::fprintf(stderr, "lumi_monitorshot: the screen grab failed\n");
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    int w = 0, h = 0, x = 0, y = 0;
    if (std::sscanf(argv[i], "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w <= 0 || h <= 0 || x < 0 || y < 0 ||
        x + w > screen.Width() || y + h > screen.Height()) {
      std::fprintf(stderr, "lumi_monitorshot: %s is not a rectangle inside the %dx%d screen\n", argv[i],
                   screen.Width(), screen.Height());
      return 2;
    }
    lumi::TBitmap32 part(w, h);
    long lit = 0;
    std::unordered_set<uint32_t> colours;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        const uint32_t c = screen.Pixel(x + px, y + py);
        part.Pixel(px, py) = c;
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (r > 24 || g > 24 || b > 24) ++lit;
        if (colours.size() < 100000) colours.insert(c & 0xFFFFFF);
      }
    const std::string file = std::string(argv[1]) + "-" + std::to_string(i - 2) + ".png";
    if (!lumi::WritePngFile(file, part)) {
      std::fprintf(stderr, "lumi_monitorshot: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%d %ld %zu\n", i - 2, lit * 1000 / (long(w) * h), colours.size());
  }
  return 0;
}
