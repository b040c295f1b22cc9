// lumiscape-tool icon OUT.ico: writes the programs' icon (16, 32, 48 and 256 pixels), which the
// Windows build binds into lumiscape.exe and lumiscape-tool.exe.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ToolCommand.hpp"
#include "demo/ProgramIcon.hpp"
#include "platform/os/Files.hpp"

namespace lumi::tool {

namespace {

int RunIcon(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: lumiscape-tool icon OUT.ico\n");
    return 2;
  }
  try {
    std::vector<TBitmap32> images;
    for (const int32_t size : demo::kProgramIconSizes) images.push_back(demo::PaintProgramIcon(size));
    const std::vector<uint8_t> ico = demo::EncodeIco(images);
    if (!WriteFileBytes(args[0], ico.data(), ico.size())) {
      std::fprintf(stderr, "lumiscape-tool icon: cannot write %s\n", args[0].c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape-tool icon: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

static TToolCommandRegistrar reg{{"icon", [] { return std::string("OUT.ico"); }, nullptr, &RunIcon}};

}  // namespace lumi::tool
