#pragma once
// Runs the built lumiscape-tool as a user would, for the tool's end-to-end tests.
#include <cstdint>
#include <string>
#include <vector>

namespace lumi {

struct TRun {
  int Code = -1;
  std::string Out;  // stdout and stderr together
};

// `args` is shell text: quote paths with Q.
TRun Tool(const std::string& args);
std::string Q(const std::string& path);
std::string Bytes(const std::vector<uint8_t>& v);

}  // namespace lumi
