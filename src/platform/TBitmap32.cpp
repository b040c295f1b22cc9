/*
 * Creates, resizes, compares and copies pictures that either own their pixels or view foreign
 * ones. The work goes through Row, which picks the storage, so owned and viewed rows are handled
 * alike.
 */
#include "platform/TBitmap32.hpp"

#include <algorithm>

namespace lumi {

TBitmap32 TBitmap32::ViewOf(TColor32* pixels, int32_t w, int32_t h, int32_t pitch) {
  TBitmap32 view;
  if (!pixels || w <= 0 || h <= 0 || pitch < w) return view;
  view.External = pixels;
  view.Pitch = pitch;
  view.Columns = w;
  view.Lines = h;
  return view;
}

void TBitmap32::SetSize(int32_t w, int32_t h, TColor32 fill) {
  // One bad side zeroes both: 5 x -1 becomes 0 x 0, and no negative side reaches the size_t
  // product.
  if (w <= 0 || h <= 0) {
    w = h = 0;
  }
  Columns = w;
  Lines = h;
  External = nullptr;
  Pitch = 0;
  Own.assign(size_t(w) * size_t(h), fill);
}

void TBitmap32::Clear(TColor32 fill) {
  for (int32_t y = 0; y < Lines; ++y) std::fill(Row(y), Row(y) + Columns, fill);
}

bool TBitmap32::SamePixels(const TBitmap32& other) const {
  if (Columns != other.Columns || Lines != other.Lines) return false;
  for (int32_t y = 0; y < Lines; ++y)
    if (!std::equal(Row(y), Row(y) + Columns, other.Row(y))) return false;
  return true;
}

void TBitmap32::Assign(const TBitmap32& src) {
  if (&src == this) return;
  MasterAlpha = src.MasterAlpha;
  Resampler = src.Resampler;
  // Row prefers External, so it must be cleared before the copy, or the pixels would land in the
  // memory viewed until now.
  External = nullptr;
  Pitch = 0;
  Columns = src.Columns;
  Lines = src.Lines;
  Own.resize(size_t(Columns) * size_t(Lines));
  for (int32_t y = 0; y < Lines; ++y) std::copy(src.Row(y), src.Row(y) + Columns, Row(y));
}

void TBitmap32::FlipHorizontal() {
  for (int32_t y = 0; y < Lines; ++y) std::reverse(Row(y), Row(y) + Columns);
}

}  // namespace lumi
