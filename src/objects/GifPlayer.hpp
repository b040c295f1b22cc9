#pragma once
// Animated GIF support for the scene objects: a decoder on giflib that keeps each frame's
// indices, colour table and Graphic Control Extension (so the object can rewrite transparency
// and disposal before playing), frame composition with the disposal methods, and a player whose
// timing runs on its own thread (or is advanced by hand) while frames are drawn by the caller
// on the rendering thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

struct TGifFrame {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;       // Width x Height, rows from the top (de-interlaced)
  std::vector<TColor32> LocalColors;  // opaque ARGB; empty: the global table applies
  bool HasControl = false;            // a Graphic Control Extension precedes the frame
  uint8_t ControlFlags = 0;           // its packed byte: disposal in bits 2..4, transparency in bit 0
  uint16_t Delay = 0;                 // hundredths of a second as written
  uint8_t TransparentIndex = 0;

  int32_t Disposal() const { return (ControlFlags >> 2) & 7; }
  void SetDisposal(int32_t d) { ControlFlags = uint8_t((ControlFlags & ~0x1C) | ((d & 7) << 2)); }
  bool TransparentFlag() const { return (ControlFlags & 1) != 0; }
  void SetTransparentFlag(bool on) { ControlFlags = uint8_t(on ? (ControlFlags | 1) : (ControlFlags & ~1)); }
};

struct TGifData {
  int32_t Width = 0, Height = 0;  // logical screen
  std::vector<TColor32> GlobalColors;
  uint8_t BackgroundIndex = 0;
  int32_t LoopCount = -1;  // NETSCAPE2.0 loop count; -1 when the GIF has none (play once)
  std::vector<TGifFrame> Frames;

  // Colour of an index in the frame's table, opaque black outside the table.
  TColor32 ColorOf(const TGifFrame& f, uint8_t index) const;
};

// Decodes a GIF held in memory. Refuses screens and frames beyond the picture size limit and
// never reads outside `data`. A GIF cut off after at least one complete frame keeps the
// complete frames; false when no frame could be read.
bool DecodeGif(const uint8_t* data, size_t size, TGifData& out, std::string* error = nullptr);

// Draws frame `index` at its place, leaving its transparent pixels alone (clipped to `target`).
void DrawGifFrame(const TGifData& gif, size_t index, TBitmap32& target);

// Wait after a frame in microseconds: the delay in units of 12 ms at 100 % (missing or 0 -> 10
// units, under 3 -> 3), times 100 / speedPercent.
int64_t GifFrameDelayMicros(const TGifFrame& f, int32_t speedPercent);

// Decides when frames are due. Pure logic on tick counts, shared by the timing thread and by
// deterministic play. Steps counts frame changes since the start: the picture shows frame 0
// at step 0.
class TGifTimer {
 public:
  TGifTimer(const TGifData& gif, int32_t speedPercent, uint32_t startTick);
  void AdvanceTo(uint32_t now);
  bool Done() const { return Finished; }
  uint64_t Steps() const { return StepCount; }
  // Milliseconds from `now` until the next frame is due (0 if due already).
  uint32_t MillisUntilDue(uint32_t now) const;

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
  // `threaded`: a timing thread follows the program clock; otherwise AdvanceTo drives it.
  TGifPlayer(const TGifData& gif, int32_t speedPercent, uint32_t startTick, bool threaded);
  ~TGifPlayer();
  TGifPlayer(const TGifPlayer&) = delete;
  TGifPlayer& operator=(const TGifPlayer&) = delete;

  void Stop();
  void AdvanceTo(uint32_t now);
  // Rendering thread: draws every frame that fell due since the last call into `picture`,
  // which must show frame 0 over `key` when the player starts.
  void Sync(const TGifData& gif, TBitmap32& picture, TColor32 key);
  uint64_t DueSteps() const { return Due.load(std::memory_order_acquire); }

 private:
  void Run();
  void StepFrame(const TGifData& gif, TBitmap32& picture, TColor32 key);

  TGifTimer Timer;
  std::atomic<uint64_t> Due{0};
  std::thread Worker;
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Stopping = false;

  // Rendering-thread state.
  uint64_t Drawn = 0;
  size_t Current = 0;
  std::vector<TColor32> Saved;  // pixels under a frame that restores to previous
  size_t FrameCount;
};

}  // namespace lumi
