#pragma once
// The analogue clock drawn into a corner of every frame: 60 tick marks, three hands with soft
// shadows and a centre cap, over the scene pixels it covers.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Drawing.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {

struct TClockPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TClockPoint&) const = default;
};

struct TTimeOfDay;

// Tips of the three hands for a time of day.
struct TClockHands {
  TClockPoint Second, Minute, Hour;
  double HourAngle = 0;  // degrees
};

class TClock {
 public:
  TClock();

  TBitmap32 Bitmap;
  std::array<TClockPoint, 60> OuterPoints{};  // mark i at index i - 1
  std::array<TClockPoint, 60> InnerPoints{};
  int32_t Alpha = 0;       // of the face colour
  int32_t Color = 0;       // 0xRRGGBB
  uint8_t Corner = 0;      // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int32_t ClockWidth = 0;
  int32_t ClockHeight = 0;

  void SetSize(int32_t w, int32_t h);
  // Top-left pixel of the clock in a frame of fw x fh; none for a corner outside 0..3.
  std::optional<TClockPoint> GetPosition(int32_t fw, int32_t fh) const;
  // The frame area under the clock at (x, y) into Bitmap, pixel for pixel.
  void CaptureBackground(const TBitmap32& surface, int32_t x, int32_t y);
  // Face and hands over the captured background.
  TBitmap32& Render(const TTimeOfDay& time);
  void DrawFace();
  void DrawHands(const TTimeOfDay& time);
  // Hand tips for `time` read on the 12-hour clock (midnight and noon read as 12).
  TClockHands HandTips(const TTimeOfDay& time) const;

 private:
  TColor32 FaceColour() const;
  // The point at `degrees` (0 at twelve o'clock, clockwise) and `distance` from (cx, cy).
  static TClockPoint PointAt(int32_t cx, int32_t cy, double degrees, int32_t distance);

  // The blends of the face for the size, colour and tick points it was recorded with: the face
  // is the same every frame, only the pixels under it change.
  std::vector<TBlendOp> FaceBlends;
  TColor32 FaceKey = 0;
  int32_t FaceWidth = -1, FaceHeight = -1;
  std::array<TClockPoint, 60> FaceOuter{}, FaceInner{};
  // The blends of the hands and their shadows, recorded again only when a tip moves (once a
  // second), the colour or the size changes.
  struct THandsKey {
    TClockPoint Second, Minute, Hour;
    TColor32 Face = 0;
    int32_t Width = -1, Height = -1, CentreX = 0, CentreY = 0;
    bool operator==(const THandsKey&) const = default;
  };
  std::vector<TBlendOp> HandBlends;
  THandsKey HandsKey;
};

}  // namespace lumi
