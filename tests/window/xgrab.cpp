// Writes the X screen (or one window) to a PNG file: a look at what the player shows.
#include <cstdio>
#include <cstdlib>

#include "platform/codecs/PictureEncoding.hpp"
#include "window/X11TestSupport.hpp"

int main(int argc, char** argv) {
  // A first argument that looks like an option (--help) is not taken for a file name.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: xgrab OUT.png [WINDOW]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window w = argc > 2 ? Window(std::strtoul(argv[2], nullptr, 0)) : 0;
  const lumi::TBitmap32 shot = lumi::test::Grab(d, w);
  XCloseDisplay(d);
  return lumi::WritePngFile(argv[1], shot) ? 0 : 1;
}
