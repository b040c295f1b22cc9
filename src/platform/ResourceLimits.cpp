/*
 * Loads a whole file into memory, comparing its size with kMaxResourceBytes before the buffer is
 * allocated, so an oversized file costs no memory.
 */
#include "platform/ResourceLimits.hpp"

#include "platform/os/Files.hpp"

namespace lumi::limits {

bool ReadResourceFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  TInputFile in(path);
  if (!in.Ok()) return fail("cannot read " + path + ": " + in.OpenError());
  if (in.Size() > kMaxResourceBytes)
    return fail(LimitMessage("The file " + path + " of " + std::to_string(in.Size()) + " bytes",
                             std::to_string(kMaxResourceBytes) + " bytes held in memory"));
  out.resize(size_t(in.Size()));
  // Cuts the buffer to the count ReadFull returned, so a short read leaves no zero-filled tail.
  out.resize(in.ReadFull(out.data(), out.size()));
  return true;
}

}  // namespace lumi::limits
