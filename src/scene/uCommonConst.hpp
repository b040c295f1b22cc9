#pragma once
// Parameter records of the project file and the shared constants of the scene.
#include <array>
#include <cstdint>
#include <string>

#include "platform/TRect.hpp"

namespace lumi {

// The 32-byte wave record; defaults are those a reader uses for records a file does not supply.
class TWaveParam {
 public:
  static constexpr size_t kRecordSize = 32;
  int32_t Amplitude = 0;
  int32_t Frequency = 0;
  int32_t WaveSpeed = 0;
  int32_t WaveType = 0;
  uint8_t Sway = 0;
  uint8_t Ripple = 0;
  uint8_t Perspective = 0;
  int32_t Cycle = 0;
  int32_t Jitter = 0;
  uint8_t Reflection = 0;

  static TWaveParam Defaults();
  void FromRecord(const uint8_t (&rec)[kRecordSize]);
  void ToRecord(uint8_t (&rec)[kRecordSize]) const;
};

// The 24-byte weather record.
class TWeatherParam {
 public:
  static constexpr size_t kRecordSize = 24;
  int32_t Kind = 0;  // 0 none, 1 snow, 2 rain
  int32_t Amount = 0;
  int32_t FallSpeed = 0;
  int32_t Angle = 0;
  int32_t DropLength = 0;
  int32_t Opacity = 0;  // tenths

  void FromRecord(const uint8_t (&rec)[kRecordSize]);
  void ToRecord(uint8_t (&rec)[kRecordSize]) const;
};

// The 268-byte sound slot.
struct TSoundRec {
  static constexpr size_t kRecordSize = 268;
  std::string FileName;  // at most 255 characters; empty marks a free slot
  int32_t PlayMode = 0;  // 0 loop, 1 random delay, 2 fixed interval
  int32_t MinDelay = 0;
  int32_t MaxDelay = 0;

  void FromRecord(const uint8_t (&rec)[kRecordSize]);
  void ToRecord(uint8_t (&rec)[kRecordSize]) const;
};

// Playback speed steps in percent; index 10 is normal speed. Also maps the weather's
// fall-speed index to a percentage.
inline constexpr std::array<int32_t, 21> SpeedTable = {10,  20,  30,  45,  50,  60,  70,  75,  80,  90, 100,
                                                       120, 140, 160, 180, 200, 220, 240, 360, 480, 500};

int32_t ReadLE32(const uint8_t* p);
void WriteLE32(uint8_t* p, int32_t v);

}  // namespace lumi
