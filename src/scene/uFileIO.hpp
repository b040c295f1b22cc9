#pragma once
// Reader of the project file ("ZR060697"): TMyStream for the raw reads, TFileLoader for the
// fields, and the run-coded region map.
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

using TDynIntArray = std::vector<int32_t>;

inline constexpr char kProjectMagic[] = "ZR060697";

// The file starts with the project magic (so it is a project file, not a container).
bool IsProjectFile(const std::string& path);

// A read that cannot deliver what it was asked for.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file read front to back. Every read delivers all the bytes asked for or raises EReadError.
class TMyStream {
 public:
  explicit TMyStream(const std::string& path);  // raises EReadError when it cannot be opened
  ~TMyStream();
  TMyStream(const TMyStream&) = delete;
  TMyStream& operator=(const TMyStream&) = delete;

  void ReadBuffer(void* buffer, size_t count);
  int32_t ReadInteger();
  std::string ReadMagic();
  // Exactly `count` bytes into `stream` (its size becomes count). A count beyond the bytes left
  // in the file raises before anything is allocated.
  void ReadToStream(std::vector<uint8_t>& stream, int64_t count);
  void Skip(int64_t count);
  bool AtEnd();
  int64_t Position() const { return Pos; }

 private:
  void CheckAvailable(int64_t count) const;
  std::FILE* File = nullptr;
  std::string Path;
  int64_t Pos = 0;
  int64_t Size = -1;  // -1 when the file's size is not known (not a regular file)
};

// Index 0 gives 0x00000000, 1 .. 6 the region colours, anything else 0x00000000.
TColor32 ColourOfRegionIndex(int32_t index);
// 1 .. 6 for the six region colours, 0 for any other value.
int32_t RegionIndexOfColour(TColor32 colour);
// Sizes `bmp` to A[0] x A[1] and paints the runs A[2] ... Raises on a map that cannot be decoded
// (fewer than two integers, bad or oversize dimensions, runs with width 0 or past the last row).
void DecodeRunMap(const TDynIntArray& map, TBitmap32& bmp);

class TFileLoader {
 public:
  TFileLoader();

  // Raises on a bad magic ("Incorrect Project File!") and on any read error in the body; the tail
  // may end anywhere.
  void LoadFromFile(const std::string& path);

  // Raises when the background is empty or does not decode.
  void GetBackground(TBitmap32& bmp) const;
  void GetWaveMap(TBitmap32& bmp) const { DecodeRunMap(WaveMapData, bmp); }
  void GetWaveParams(std::array<TWaveParam, 8>& params) const;
  void GetWeatherParam(TWeatherParam& weather) const;
  void GetSounds(std::array<TSoundRec, 8>& sounds) const;

  std::string Title;
  std::string Description;
  std::string SoundName;
  std::string ObjectsText;
  std::string BuildSettings;

  TDynIntArray WaveMapData;
  std::vector<uint8_t> BackgroundJpeg;
  uint8_t WeatherRecord[TWeatherParam::kRecordSize] = {};
  uint8_t WaveRecords[8][TWaveParam::kRecordSize] = {};
  uint8_t SoundRecords[8][TSoundRec::kRecordSize] = {};
};

}  // namespace lumi
