/*
 * Converts the wave, weather and sound records between their fields and the fixed byte layouts of
 * the project file. Integers pass through ReadLE32 and WriteLE32, so the bytes are the same on a
 * host of either byte order. Each FromRecord and ToRecord pair must use the same offsets.
 */
#include "scene/uCommonConst.hpp"

#include <algorithm>
#include <cstring>

namespace lumi {

int32_t ReadLE32(const uint8_t* p) {
  // Each byte is widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24
  // would not fit a signed int. The bytes E8 03 00 00 give 1000.
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteLE32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

TWaveParam TWaveParam::Defaults() {
  TWaveParam w;
  w.Amplitude = 6;
  w.Frequency = 17;
  w.WaveSpeed = 15;
  w.WaveType = 1;
  w.Sway = 0;
  w.Ripple = 1;
  w.Perspective = 1;
  w.Cycle = 360;
  w.Jitter = 0;
  w.Reflection = 0;
  return w;
}

void TWaveParam::FromRecord(const uint8_t (&r)[kRecordSize]) {
  Amplitude = ReadLE32(r + 0);
  Frequency = ReadLE32(r + 4);
  WaveSpeed = ReadLE32(r + 8);
  WaveType = ReadLE32(r + 12);
  Sway = r[16];
  Ripple = r[17];
  Perspective = r[18];
  Cycle = ReadLE32(r + 20);
  Jitter = ReadLE32(r + 24);
  Reflection = r[29];
}

void TWaveParam::ToRecord(uint8_t (&r)[kRecordSize]) const {
  // Bytes 19, 28, 30 and 31 belong to no field; clearing the record first gives them a fixed
  // value.
  std::memset(r, 0, kRecordSize);
  WriteLE32(r + 0, Amplitude);
  WriteLE32(r + 4, Frequency);
  WriteLE32(r + 8, WaveSpeed);
  WriteLE32(r + 12, WaveType);
  r[16] = Sway;
  r[17] = Ripple;
  r[18] = Perspective;
  WriteLE32(r + 20, Cycle);
  WriteLE32(r + 24, Jitter);
  r[29] = Reflection;
}

void TWeatherParam::FromRecord(const uint8_t (&r)[kRecordSize]) {
  Kind = ReadLE32(r + 0);
  Amount = ReadLE32(r + 4);
  FallSpeed = ReadLE32(r + 8);
  Angle = ReadLE32(r + 12);
  DropLength = ReadLE32(r + 16);
  Opacity = ReadLE32(r + 20);
}

void TWeatherParam::ToRecord(uint8_t (&r)[kRecordSize]) const {
  // Six integers fill all 24 bytes, so nothing needs clearing beforehand.
  WriteLE32(r + 0, Kind);
  WriteLE32(r + 4, Amount);
  WriteLE32(r + 8, FallSpeed);
  WriteLE32(r + 12, Angle);
  WriteLE32(r + 16, DropLength);
  WriteLE32(r + 20, Opacity);
}

void TSoundRec::FromRecord(const uint8_t (&r)[kRecordSize]) {
  // Byte 0 is the length. At 255 the name ends at byte 255, just before PlayMode.
  FileName.assign(reinterpret_cast<const char*>(r + 1), r[0]);
  PlayMode = ReadLE32(r + 256);
  MinDelay = ReadLE32(r + 260);
  MaxDelay = ReadLE32(r + 264);
}

void TSoundRec::ToRecord(uint8_t (&r)[kRecordSize]) const {
  std::memset(r, 0, kRecordSize);
  // A longer name is cut to 255 bytes, the most that the length byte and the space before offset
  // 256 can take.
  size_t n = std::min<size_t>(FileName.size(), 255);
  r[0] = uint8_t(n);
  std::memcpy(r + 1, FileName.data(), n);
  WriteLE32(r + 256, PlayMode);
  WriteLE32(r + 260, MinDelay);
  WriteLE32(r + 264, MaxDelay);
}

}  // namespace lumi
