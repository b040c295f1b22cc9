#pragma once
// Which parts of the picture a frame changed. Keeps the rectangles the overlays drew over the
// Composite (the Composite equals the WaveLayer everywhere else, so only they and the rows the
// water wrote need restoring next frame), and merges this frame's overlays with the last frame's
// into a few rectangles of tiles for the window to copy, followed by the water's rectangles (which
// may overlap them).
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

class TChangeTracker {
 public:
  // A start: the Composite is stale and the next frame reports the whole picture of
  // width x height, which ChangedRects reports until then.
  void Reset(int32_t width, int32_t height);

  // The Composite equals the WaveLayer apart from Dirty() and the rows the water wrote. False
  // after a frame without the Composite, a reset or an overlay whose extent is not tracked.
  bool CompositeCurrent() const { return Current; }
  // Where the overlays drew over the Composite in the previous frame (until BeginOverlays).
  std::span<const TRect> Dirty() const { return CompositeDirty; }

  // The Composite is restored: this frame's overlays follow (`overlay`: the frame is composed in
  // the Composite).
  void BeginOverlays(bool overlay);
  // An overlay drew inside `rect`, clipped to the picture. Inline: a thousand snow flakes call it
  // every frame.
  void MarkDirty(TRect rect) {
    rect.Left = std::max(rect.Left, 0);
    rect.Top = std::max(rect.Top, 0);
    rect.Right = std::min(rect.Right, Width);
    rect.Bottom = std::min(rect.Bottom, Height);
    if (rect.Left < rect.Right && rect.Top < rect.Bottom) CompositeDirty.push_back(rect);
  }
  // An overlay drew where no rectangle says (the long streaks of rain).
  void MarkUntracked() { Current = false; }

  // Ends a frame shown in `output`: `water` are the rectangles the water may have written;
  // `whole` when the frame must be reported whole anyway (the Composite was copied whole).
  void EndFrame(bool whole, bool overlay, const TBitmap32* output, std::span<const TRect> water);
  // The parts of the output that may differ from the previous frame.
  std::span<const TRect> Changed() const { return ChangedList; }

 private:
  void CollectChanged(bool whole, bool overlay, std::span<const TRect> water);

  int32_t Width = 0, Height = 0;
  std::vector<TRect> CompositeDirty;
  // Overlay rectangles of the previous frame; the Composite may change there when restored.
  std::vector<TRect> PreviousDirty;
  bool Current = false;
  std::vector<TRect> ChangedList;
  std::vector<uint8_t> ChangedTiles;
  const TBitmap32* LastOutput = nullptr;
  bool ChangedAll = true;  // the next frame reports the whole picture
};

}  // namespace lumi
