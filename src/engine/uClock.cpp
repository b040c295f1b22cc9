/*
 * Draws an analogue clock over a copy of the frame pixels beneath it. SetSize fixes the bitmap and
 * the tick end points; for each frame, CaptureBackground must refill Bitmap before Render blends
 * the face and then the hands into it, or the previous drawing would show through. Face and hands
 * are each kept as a recorded list of blends with a key of its inputs, so an unchanged key means
 * the list is only replayed over the new background.
 */
#include "engine/uClock.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Clock.hpp"
#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"

namespace lumi {

namespace {
constexpr int32_t kMargin = 10;
constexpr TColor32 kCapOutline = 0xFF707070u;

TColor32 Shadow(uint8_t alpha) { return Color32(alpha, 0, 0, 0); }
}  // namespace

TClock::TClock() { SetSize(100, 100); }

TClockPoint TClock::PointAt(int32_t cx, int32_t cy, double degrees, int32_t distance) {
  const double a = degrees * M_PI / 180.0;
  // Sine drives X and cosine is subtracted from Y because rows grow downwards: 0 degrees lands
  // straight above the centre, 90 to its right.
  return {cx + Round(std::sin(a) * distance), cy - Round(std::cos(a) * distance)};
}

void TClock::SetSize(int32_t w, int32_t h) {
  Bitmap.SetSize(w, h);
  ClockWidth = std::max(0, w);
  ClockHeight = std::max(0, h);
  const int32_t cx = ClockWidth / 2, cy = ClockHeight / 2;
  // All radii come from the height alone. For 100 x 100 the centre is (50, 50), the outer ring 40,
  // and the inner ends lie at 38, or at 34 for every fifth mark.
  const int32_t ring = cy - 10;
  const int32_t minor = Round(ring * 19 / 20.0);
  const int32_t major = Round(ring * 8.5 / 10.0);
  for (int32_t i = 1; i <= 60; ++i) {
    OuterPoints[i - 1] = PointAt(cx, cy, 6.0 * i, ring);
    InnerPoints[i - 1] = PointAt(cx, cy, 6.0 * i, i % 5 == 0 ? major : minor);
  }
}

std::optional<TClockPoint> TClock::GetPosition(int32_t fw, int32_t fh) const {
  switch (Corner) {
    case 0: return TClockPoint{kMargin, kMargin};
    // A 100-wide clock in an 800-wide frame starts at 800 - 100 - 10 = 690. The result turns
    // negative when the frame is narrower than clock plus margin.
    case 1: return TClockPoint{fw - ClockWidth - kMargin, kMargin};
    case 2: return TClockPoint{kMargin, fh - ClockHeight - kMargin};
    case 3: return TClockPoint{fw - ClockWidth - kMargin, fh - ClockHeight - kMargin};
    default: return std::nullopt;
  }
}

void TClock::CaptureBackground(const TBitmap32& surface, int32_t x, int32_t y) {
  CopyRect(Bitmap, 0, 0, surface, x, y, ClockWidth, ClockHeight);
}

TBitmap32& TClock::Render(const TTimeOfDay& time) {
  DrawFace();
  DrawHands(time);
  return Bitmap;
}

TColor32 TClock::FaceColour() const {
  // Masking drops any top byte of Color, so only Alpha sets the opacity: Alpha 128 with Color
  // 0x112233 gives 0x80112233.
  return (TColor32(std::clamp(Alpha, 0, 255)) << 24) | (TColor32(Color) & 0x00FFFFFFu);
}

namespace {
// A line of half-width 1, recorded: two antialiased quadrilaterals, one widened sideways and one
// up and down, each blended with the colour's alpha, the first complete before the second.
void RecordThickLine(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor32 colour,
                     std::vector<TBlendOp>& ops) {
  const double X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, W = 1;
  // Two shapes are needed because either can collapse: on a vertical line upDown has no area, on a
  // horizontal one sideways has none.
  const TFloatPoint sideways[4] = {{X1 - W, Y1}, {X1 + W, Y1}, {X2 + W, Y2}, {X2 - W, Y2}};
  const TFloatPoint upDown[4] = {{X1, Y1 + W}, {X1, Y1 - W}, {X2, Y2 - W}, {X2, Y2 + W}};
  RecordPolygonAA(width, height, sideways, 4, colour, ops);
  RecordPolygonAA(width, height, upDown, 4, colour, ops);
}
}  // namespace

void TClock::DrawFace() {
  const TColor32 face = FaceColour();
  // Anything that influences the recorded blends has to be part of this comparison, or a stale
  // face would be replayed.
  if (FaceKey != face || FaceWidth != Bitmap.Width() || FaceHeight != Bitmap.Height() || FaceOuter != OuterPoints ||
      FaceInner != InnerPoints) {
    FaceBlends.clear();
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    for (size_t i = 0; i < 60; ++i) {
      const TClockPoint o = OuterPoints[i], n = InnerPoints[i];
      // Index i holds mark i + 1, so this picks the same marks that SetSize gave the longer
      // stroke.
      if ((i + 1) % 5 == 0) {
        RecordThickLine(w, h, o.X + 1, o.Y + 1, n.X + 1, n.Y + 1, Shadow(100), FaceBlends);
        RecordThickLine(w, h, o.X, o.Y, n.X, n.Y, face, FaceBlends);
      } else {
        RecordSteppedLine(w, h, o.X + 1, o.Y + 1, n.X + 1, n.Y + 1, Shadow(100), FaceBlends);
        RecordSteppedLine(w, h, o.X, o.Y, n.X, n.Y, face, FaceBlends);
      }
    }
    FaceKey = face;
    FaceWidth = w;
    FaceHeight = h;
    FaceOuter = OuterPoints;
    FaceInner = InnerPoints;
  }
  ReplayBlends(Bitmap, FaceBlends);
}

TClockHands TClock::HandTips(const TTimeOfDay& time) const {
  int32_t hour = time.Hour % 12;
  if (hour == 0) hour = 12;
  const int32_t cx = ClockWidth / 2, cy = ClockHeight / 2;
  const int32_t longHand = Round(cy * 8 / 10.0);
  const int32_t hourHand = Round(cy * 5 / 10.0);
  TClockHands hands;
  // The hour hand creeps half a degree a minute: 15:30 gives 30 * 3 + 15 = 105 degrees.
  hands.HourAngle = 30.0 * hour + time.Minute / 2.0;
  hands.Second = PointAt(cx, cy, 6.0 * time.Second, longHand);
  hands.Minute = PointAt(cx, cy, 6.0 * time.Minute, longHand);
  hands.Hour = PointAt(cx, cy, hands.HourAngle, hourHand);
  return hands;
}

void TClock::DrawHands(const TTimeOfDay& time) {
  const TClockHands hands = HandTips(time);
  const TClockPoint secondTip = hands.Second, minuteTip = hands.Minute, hourTip = hands.Hour;
  const int32_t cx = ClockWidth / 2, cy = ClockHeight / 2;
  const TColor32 face = FaceColour();
  // The key holds rounded tips, not angles, so a turn too small to move a tip by a pixel records
  // nothing.
  const THandsKey key{secondTip, minuteTip, hourTip, face, Bitmap.Width(), Bitmap.Height(), cx, cy};
  if (!(key == HandsKey)) {
    HandBlends.clear();
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    RecordThickLine(w, h, cx + 1, cy + 1, minuteTip.X + 1, minuteTip.Y + 1, Shadow(80), HandBlends);
    RecordThickLine(w, h, cx, cy, minuteTip.X, minuteTip.Y, face, HandBlends);
    RecordThickLine(w, h, cx + 1, cy + 1, hourTip.X + 1, hourTip.Y + 1, Shadow(100), HandBlends);
    RecordThickLine(w, h, cx, cy, hourTip.X, hourTip.Y, face, HandBlends);
    RecordSteppedLine(w, h, cx + 1, cy + 1, secondTip.X + 1, secondTip.Y + 1, Shadow(80), HandBlends);
    RecordSteppedLine(w, h, cx, cy, secondTip.X, secondTip.Y, face, HandBlends);
    HandsKey = key;
  }
  ReplayBlends(Bitmap, HandBlends);
  // Drawn last to cover the joint of the hands; its fill is opaque whatever Alpha is.
  DrawEllipse(Bitmap, cx - 4, cy - 4, cx + 4, cy + 4, kCapOutline, 0xFF000000u | (TColor32(Color) & 0x00FFFFFFu));
}


}  // namespace lumi
