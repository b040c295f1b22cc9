#pragma once
// Animated GIF playback for the scene objects: frame composition with the disposal methods, and
// a player that counts the frames due by the program clock (or as advanced by hand) and draws
// them on the rendering thread. The GIF itself comes from DecodeGif.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/PictureDecoding.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {

// Draws frame `index` at its place, leaving its transparent pixels alone (clipped to `target`).
void DrawGifFrame(const TGifData& gif, size_t index, TBitmap32& target);

// Wait after a frame in microseconds: the delay in units of 12 ms at 100 % (missing or 0 -> 10
// units, under 3 -> 3), times 100 / speedPercent.
int64_t GifFrameDelayMicros(const TGifFrame& f, int32_t speedPercent);

// Decides when frames are due. Pure logic on tick counts, shared by clocked and by
// deterministic play. Steps counts frame changes since the start: the picture shows frame 0
// at step 0.
class TGifTimer {
 public:
  TGifTimer(const TGifData& gif, int32_t speedPercent, uint32_t startTick);
  void AdvanceTo(uint32_t now);
  bool Done() const { return Finished; }
  uint64_t Steps() const { return StepCount; }

 private:
  std::vector<int64_t> DelayUs;
  uint32_t Start;
  int64_t NextDueUs = 0;  // from Start
  size_t Frame = 0;
  int32_t LoopsLeft;  // -1: for ever
  bool Finished = false;
  uint64_t StepCount = 0;
};

class TGifPlayer {
 public:
  // `clocked`: Sync follows the program clock; otherwise AdvanceTo drives it.
  TGifPlayer(const TGifData& gif, int32_t speedPercent, uint32_t startTick, bool clocked);
  TGifPlayer(const TGifPlayer&) = delete;
  TGifPlayer& operator=(const TGifPlayer&) = delete;

  // Counts no frames while nothing shows the picture; let go, it catches up with the clock
  // (Sync draws at most one loop of the frames that fell due).
  void Hold(bool hold);
  void AdvanceTo(uint32_t now);
  // Rendering thread: draws every frame that fell due since the last call into `picture`,
  // which must show frame 0 over `key` when the player starts. A clocked player first counts
  // the frames due by the program clock's now: the timing needs no thread of its own.
  void Sync(const TGifData& gif, TBitmap32& picture, TColor32 key);
  uint64_t DueSteps() const { return Due; }

 private:
  void StepFrame(const TGifData& gif, TBitmap32& picture, TColor32 key);

  TGifTimer Timer;
  const bool Clocked;
  std::atomic<bool> Held{false};
  uint64_t Due = 0;

  // Rendering-thread state.
  uint64_t Drawn = 0;
  size_t Current = 0;
  std::vector<TColor32> Saved;  // pixels under a frame that restores to previous
  size_t FrameCount;
};

}  // namespace lumi
