#pragma once
// The scene's sound effects: up to eight WAV files, each on its own channel, with one volume in
// percent for all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ISoundBackend.hpp"

namespace lumi {

// Volume in percent (0..100) to hundredths of a decibel: 100 % is 0 dB, 0 % is -40 dB.
int32_t CentibelsOfVolume(int32_t percent);

class TSoundEffect {
 public:
  // Mode values.
  static constexpr uint8_t kChannelsWorking = 0;
  static constexpr uint8_t kFallBack = 2;
  static constexpr uint8_t kChannelFailed = 3;

  explicit TSoundEffect(ISoundBackend& backend);
  virtual ~TSoundEffect();
  TSoundEffect(const TSoundEffect&) = delete;
  TSoundEffect& operator=(const TSoundEffect&) = delete;

  // Appends `name`; loads it into the channel of the same position when the channels work.
  // False when the file could not be loaded.
  bool AddSound(const std::string& name);
  void Play(int32_t index, bool loop);
  void SetVolume(int32_t percent) { Volume = percent; }
  void StopAll();

  uint8_t GetMode() const { return Mode; }
  int32_t GetVolume() const { return Volume; }
  const std::vector<std::string>& GetFileNames() const { return FileNames; }

 private:
  ISoundBackend& Backend;
  std::vector<std::string> FileNames;
  uint8_t Mode = kChannelFailed;
  int32_t Volume = 80;
  int OpenedChannels = 0;
};

}  // namespace lumi
