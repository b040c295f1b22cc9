#pragma once
// Reader of the project file ("ZR060697"): TMyStream for the raw reads, TFileLoader for the
// fields, and the run-coded region map.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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

class TInputFile;

// A file, or bytes in memory, read front to back. Every read delivers all the bytes asked for or
// raises EReadError. A file is read as it goes, never whole: it may be a pipe or a device.
class TMyStream {
 public:
  explicit TMyStream(const std::string& path);  // raises EReadError when it cannot be opened
  // `data` must outlive the stream; `name` stands for the file's path in error messages.
  TMyStream(const uint8_t* data, size_t size, const std::string& name);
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
  // True when no byte is left; a file is asked for one, which the next read then delivers.
  bool AtEnd();
  int64_t Position() const { return Pos; }

 private:
  void CheckAvailable(int64_t count) const;
  [[noreturn]] void ThrowBeyondEnd(int64_t count, int64_t offset) const;
  // Up to `count` bytes; fewer only at the end (or on a read error).
  size_t ReadUpTo(uint8_t* buffer, size_t count);

  std::unique_ptr<TInputFile> File;  // null when reading from memory
  const uint8_t* Data = nullptr;
  std::string Name;  // the path, or the caller's name for bytes in memory
  int64_t Pos = 0;
  int64_t Size = -1;    // -1 when the file's size is not known (not a regular file)
  int16_t Peeked = -1;  // the byte AtEnd took from the file, -1 when none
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
  // The same from bytes in memory; `name` stands for the file's path in error messages.
  void LoadFromBytes(const uint8_t* data, size_t size, const std::string& name);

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

 private:
  void Load(TMyStream& s);
};

}  // namespace lumi
