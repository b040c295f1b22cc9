#include "objects/GifPlayer.hpp"

#include <algorithm>

namespace lumi {

namespace {

// The part of a frame that lies on the picture: columns X0 .. X1 - 1, rows Y0 .. Y1 - 1, empty
// (X0 == X1 or Y0 == Y1) when the frame lies beside it.
struct TFrameArea {
  int32_t X0, X1, Y0, Y1;
};

TFrameArea AreaOnPicture(const TGifFrame& f, const TBitmap32& picture) {
  auto span = [](int64_t start, int64_t length, int32_t size, int32_t& lo, int32_t& hi) {
    lo = int32_t(std::clamp<int64_t>(start, 0, size));
    hi = int32_t(std::clamp<int64_t>(start + length, lo, size));
  };
  TFrameArea a{};
  span(f.Left, f.Width, picture.Width(), a.X0, a.X1);
  span(f.Top, f.Height, picture.Height(), a.Y0, a.Y1);
  return a;
}

}  // namespace

void DrawGifFrame(const TGifData& gif, size_t index, TBitmap32& target) {
  if (index >= gif.Frames.size()) return;
  const TGifFrame& f = gif.Frames[index];
  const std::vector<TColor32>& table = f.LocalColors.empty() ? gif.GlobalColors : f.LocalColors;
  const bool transparent = f.HasControl && f.TransparentFlag();
  const int32_t x0 = std::max(0, f.Left), x1 = std::min(target.Width(), f.Left + f.Width);
  const int32_t y0 = std::max(0, f.Top), y1 = std::min(target.Height(), f.Top + f.Height);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* src = f.Indices.data() + size_t(y - f.Top) * size_t(f.Width) + size_t(x0 - f.Left);
    TColor32* dst = target.Row(y);
    for (int32_t x = x0; x < x1; ++x, ++src) {
      const uint8_t i = *src;
      if (transparent && i == f.TransparentIndex) continue;
      dst[x] = i < table.size() ? table[i] : Color32(255, 0, 0, 0);
    }
  }
}

int64_t GifFrameDelayMicros(const TGifFrame& f, int32_t speedPercent) {
  if (speedPercent <= 0) return INT64_MAX;
  int64_t units = f.HasControl ? f.Delay : 0;
  if (units == 0) units = 10;
  if (units < 3) units = 3;
  return units * 12 * 1000 * 100 / speedPercent;
}

// ---- TGifTimer ----------------------------------------------------------------------------

TGifTimer::TGifTimer(const TGifData& gif, int32_t speedPercent, uint32_t startTick)
    : Start(startTick), LoopsLeft(gif.LoopCount == 0 ? -1 : std::max(gif.LoopCount, 0)) {
  for (const auto& f : gif.Frames) DelayUs.push_back(GifFrameDelayMicros(f, speedPercent));
  // One frame never changes; at 0 % the animation stands still.
  Finished = DelayUs.size() < 2 || speedPercent <= 0;
  if (!Finished) NextDueUs = DelayUs[0];
}

void TGifTimer::AdvanceTo(uint32_t now) {
  if (Finished) return;
  const int64_t elapsed = int64_t(uint32_t(now - Start)) * 1000;
  while (!Finished && elapsed >= NextDueUs) {
    if (Frame + 1 < DelayUs.size()) {
      ++Frame;
    } else if (LoopsLeft != 0) {
      if (LoopsLeft > 0) --LoopsLeft;
      Frame = 0;
    } else {
      Finished = true;  // played out: stays on the last frame
      break;
    }
    ++StepCount;
    NextDueUs += DelayUs[Frame];
  }
  // Keep the reference point recent so that the 32-bit tick difference never wraps.
  if (NextDueUs > 1'000'000'000) {
    Start += 1'000'000;
    NextDueUs -= 1'000'000'000;
  }
}

// ---- TGifPlayer ---------------------------------------------------------------------------

TGifPlayer::TGifPlayer(const TGifData& gif, int32_t speedPercent, uint32_t startTick)
    : Timer(gif, speedPercent, startTick), FrameCount(gif.Frames.size()) {}

void TGifPlayer::AdvanceTo(uint32_t now) {
  Timer.AdvanceTo(now);
  Due = Timer.Steps();
}

void TGifPlayer::StepFrame(const TGifData& gif, TBitmap32& picture, TColor32 key) {
  const TGifFrame& cur = gif.Frames[Current];
  const TFrameArea a = AreaOnPicture(cur, picture);
  if (cur.HasControl && cur.Disposal() == 2) {
    for (int32_t y = a.Y0; y < a.Y1; ++y) std::fill(picture.Row(y) + a.X0, picture.Row(y) + a.X1, key);
  } else if (cur.HasControl && cur.Disposal() == 3 && !Saved.empty()) {
    size_t k = 0;
    for (int32_t y = a.Y0; y < a.Y1; ++y)
      for (int32_t x = a.X0; x < a.X1 && k < Saved.size(); ++x) picture.Row(y)[x] = Saved[k++];
  }
  Current = (Current + 1) % FrameCount;
  if (Current == 0) picture.Clear(key);  // each loop starts on a clear picture
  const TGifFrame& next = gif.Frames[Current];
  Saved.clear();
  if (next.HasControl && next.Disposal() == 3) {
    const TFrameArea n = AreaOnPicture(next, picture);
    for (int32_t y = n.Y0; y < n.Y1; ++y) Saved.insert(Saved.end(), picture.Row(y) + n.X0, picture.Row(y) + n.X1);
  }
  DrawGifFrame(gif, Current, picture);
}

void TGifPlayer::Sync(const TGifData& gif, TBitmap32& picture, TColor32 key) {
  if (FrameCount == 0 || gif.Frames.size() != FrameCount) return;
  const uint64_t due = Due;
  if (due <= Drawn) return;
  uint64_t pending = due - Drawn;
  // Every loop starts from a clear picture, so whole loops that fell due while nobody drew can
  // be skipped without changing the result.
  if (pending > FrameCount) pending -= (pending - 1) / FrameCount * FrameCount;
  for (uint64_t i = 0; i < pending; ++i) StepFrame(gif, picture, key);
  Drawn = due;
}

}  // namespace lumi
