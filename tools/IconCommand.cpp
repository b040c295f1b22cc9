// lumiscape-tool icon OUT.ico: writes the programs' icon (16, 32, 48 and 256 pixels), which the
// Windows build binds into lumiscape.exe and lumiscape-tool.exe.
// lumiscape-tool icon --png SIZE OUT.png: the same icon at one size as PNG, for the desktop entry.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ToolCommand.hpp"
#include "demo/ProgramIcon.hpp"
#include "platform/CommandLine.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"

namespace lumi::tool {

namespace {

constexpr char kUsage[] = "OUT.ico | --png SIZE OUT.png";

int RunIcon(const std::vector<std::string>& args) {
  const bool png = !args.empty() && args[0] == "--png";
  if (png ? args.size() != 3 : (args.size() != 1 || args[0].empty() || args[0][0] == '-')) {
    std::fprintf(stderr, "usage: lumiscape-tool icon %s\n", kUsage);
    return 2;
  }
  const std::string& out = args.back();
  try {
    std::vector<uint8_t> bytes;
    if (png) {
      int64_t size = 0;
      try {
        size = ParseOptionNumber(args[1], "SIZE", 1, 1024);
      } catch (const EOptionError& e) {
        std::fprintf(stderr, "lumiscape-tool icon: %s\nusage: lumiscape-tool icon %s\n", e.what(), kUsage);
        return 2;
      }
      bytes = EncodePng(demo::PaintProgramIcon(int32_t(size)), true);
    } else {
      std::vector<TBitmap32> images;
      for (const int32_t size : demo::kProgramIconSizes) images.push_back(demo::PaintProgramIcon(size));
      bytes = demo::EncodeIco(images);
    }
    if (!WriteFileBytes(out, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "lumiscape-tool icon: cannot write %s\n", out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape-tool icon: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

static TToolCommandRegistrar reg{{"icon", [] { return std::string(kUsage); }, nullptr, &RunIcon}};

}  // namespace lumi::tool
