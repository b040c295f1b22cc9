// The project loader (file reader, region map, pictures, objects text, build settings) on an
// arbitrary file; it must fail cleanly, never crash or run away with memory.
#include "FuzzFile.hpp"
#include "scene/uZRProject.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  TProject project;
  project.LoadFromFile(fuzz::InputFile(data, size));
  return 0;
}
