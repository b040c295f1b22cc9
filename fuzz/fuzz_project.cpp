// The project loader (stream reader, region map, pictures, objects text, build settings) on
// arbitrary bytes; it must fail cleanly, never crash or run away with memory.
#include "scene/uZRProject.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumi::TProject project;
  project.LoadFromBytes(data, size);
  return 0;
}
