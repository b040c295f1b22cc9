#pragma once
// The decoders' one way of giving up: the reason goes to the caller when it asked for one.
#include <string>

namespace lumi::codecs {

inline bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace lumi::codecs
