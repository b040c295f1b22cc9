#pragma once
// Animated GIF playback for the scene objects: frame composition with the disposal methods, and
// a player that counts the frames due by the time it is given and draws them when the frame is
// composed. The GIF itself comes from DecodeGif.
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

// Decides when frames are due. Pure logic on tick counts. Steps counts frame changes since the
// start: the picture shows frame 0 at step 0.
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
  TGifPlayer(const TGifData& gif, int32_t speedPercent, uint32_t startTick);
  TGifPlayer(const TGifPlayer&) = delete;
  TGifPlayer& operator=(const TGifPlayer&) = delete;

  // Counts the frames due by `now`. After a gap (nothing showed the picture for a while) it
  // catches up at once, and Sync draws at most one loop of what fell due.
  void AdvanceTo(uint32_t now);
  // Draws every frame counted since the last call into `picture`, which must show frame 0 over
  // `key` when the player starts.
  void Sync(const TGifData& gif, TBitmap32& picture, TColor32 key);
  uint64_t DueSteps() const { return Due; }

 private:
  void StepFrame(const TGifData& gif, TBitmap32& picture, TColor32 key);

  TGifTimer Timer;
  uint64_t Due = 0;

  // What the picture shows.
  uint64_t Drawn = 0;
  size_t Current = 0;
  std::vector<TColor32> Saved;  // pixels under a frame that restores to previous
  size_t FrameCount;
};

}  // namespace lumi
