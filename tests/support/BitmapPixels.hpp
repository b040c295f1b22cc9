#pragma once
// A picture's pixels row by row as one list, for the tests to compare pictures and count colours;
// works alike for a picture of its own and a view of a window's memory.
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi::test {

inline std::vector<TColor32> Pixels(const TBitmap32& picture) {
  std::vector<TColor32> all;
  all.reserve(size_t(picture.Width()) * size_t(picture.Height()));
  picture.ForEachPixel([&](TColor32 p) { all.push_back(p); });
  return all;
}

}  // namespace lumi::test
