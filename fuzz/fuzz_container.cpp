// The marker scan, the resource walk and a whole unpack of an arbitrary file.
#include <filesystem>

#include "FuzzFile.hpp"
#include "scene/uProjectExtractor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  const std::string file = fuzz::InputFile(data, size);
  int64_t offset = 0;
  int32_t count = 0;
  FindResourceBlock(file, offset, count);
  TContainerInfo info;
  ReadContainerInfo(file, info);
  std::vector<uint8_t> bytes;
  ReadResource(file, 1, bytes, 1 << 16);

  const std::string out = fuzz::FuzzFolder() + "scene/";
  std::filesystem::create_directory(out);
  TUnpackedScene s = UnpackSceneTo(file, out);
  for (const auto& p : s.ResourcePaths)
    if (p.compare(0, out.size(), out) != 0 || p.find('/', out.size()) != std::string::npos) __builtin_trap();
  std::filesystem::remove_all(out);
  // Nothing may appear beside the scene folder but the input itself.
  for (const auto& e : std::filesystem::directory_iterator(fuzz::FuzzFolder()))
    if (e.path().filename() != "input") __builtin_trap();
  return 0;
}
