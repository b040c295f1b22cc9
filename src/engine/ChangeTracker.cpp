#include "engine/ChangeTracker.hpp"

#include <algorithm>
#include <cstring>

namespace lumi {

void TChangeTracker::Reset(int32_t width, int32_t height) {
  Width = width;
  Height = height;
  CompositeDirty.clear();
  PreviousDirty.clear();
  Current = false;
  ChangedAll = true;
  ChangedList.assign(1, TRect{0, 0, width, height});
}

void TChangeTracker::BeginOverlays(bool overlay) {
  PreviousDirty.swap(CompositeDirty);
  CompositeDirty.clear();
  Current = overlay;
}

void TChangeTracker::EndFrame(bool whole, bool overlay, const TBitmap32* output, std::span<const TRect> water) {
  // A stale Composite (rain) or a switch of the output picture shows everything anew.
  CollectChanged(whole || ChangedAll || output != LastOutput || (overlay && !Current), overlay, water);
  ChangedAll = false;
  LastOutput = output;
}

void TChangeTracker::CollectChanged(bool whole, bool overlay, std::span<const TRect> water) {
  ChangedList.clear();
  if (whole) {
    if (Width > 0 && Height > 0) ChangedList.push_back(TRect{0, 0, Width, Height});
    return;
  }
  // Tiles small enough for snow flakes, large enough to keep the list short.
  constexpr int32_t kTileW = 16, kTileH = 8;
  const int32_t cols = (Width + kTileW - 1) / kTileW, rows = (Height + kTileH - 1) / kTileH;
  ChangedTiles.assign(size_t(cols) * size_t(rows), 0);
  bool any = false;
  auto mark = [&](const TRect& rect) {
    const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const int32_t right = std::min(rect.Right, Width), bottom = std::min(rect.Bottom, Height);
    if (left >= right || top >= bottom) return;
    any = true;
    for (int32_t ty = top / kTileH; ty <= (bottom - 1) / kTileH; ++ty)
      std::memset(ChangedTiles.data() + size_t(ty) * size_t(cols) + size_t(left / kTileW), 1,
                  size_t((right - 1) / kTileW - left / kTileW + 1));
  };
  if (overlay) {
    for (const TRect& d : PreviousDirty) mark(d);
    for (const TRect& d : CompositeDirty) mark(d);
  }
  // The water's rectangles are few and tight already (bands of rows): they go as they are.
  auto addWater = [&] {
    for (const TRect& r : water) {
      const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, Width), std::min(r.Bottom, Height)};
      if (c.Left < c.Right && c.Top < c.Bottom) ChangedList.push_back(c);
    }
  };
  if (!any) {
    addWater();
    return;
  }
  // Runs of tiles along each tile row; a run with the same ends as one in the row above extends it.
  std::vector<size_t> open, next;
  for (int32_t ty = 0; ty < rows; ++ty) {
    next.clear();
    const uint8_t* row = ChangedTiles.data() + size_t(ty) * size_t(cols);
    const int32_t top = ty * kTileH, bottom = std::min(Height, top + kTileH);
    size_t o = 0;
    for (int32_t tx = 0; tx < cols;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int32_t end = tx + 1;
      while (end < cols && row[end]) ++end;
      const int32_t left = tx * kTileW, right = std::min(Width, end * kTileW);
      while (o < open.size() && ChangedList[open[o]].Left < left) ++o;
      if (o < open.size() && ChangedList[open[o]].Left == left && ChangedList[open[o]].Right == right) {
        ChangedList[open[o]].Bottom = bottom;
        next.push_back(open[o++]);
      } else {
        ChangedList.push_back(TRect{left, top, right, bottom});
        next.push_back(ChangedList.size() - 1);
      }
      tx = end;
    }
    open.swap(next);
  }
  addWater();
}

}  // namespace lumi
