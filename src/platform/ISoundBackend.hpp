#pragma once
// The sound devices behind TSoundEffect and the saver's music: eight effect channels with a
// per-channel volume in hundredths of a decibel, a simple fall-back player, and a music player
// that reports the end of its track. SdlSound fills them in with SDL2_mixer; tests use fakes.
#include <cmath>
#include <cstdint>
#include <string>

namespace lumi {

// Hundredths of a decibel to a linear mixer volume 0..128 (128 at 0 dB and above).
inline int32_t MixerVolumeOfCentibels(int32_t centibels) {
  if (centibels >= 0) return 128;
  return int32_t(std::lround(128.0 * std::pow(10.0, double(centibels) / 2000.0)));
}

class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;
  static constexpr int kChannels = 8;

  // Makes channel `index` (0..7) ready; false when there is no working device for it.
  virtual bool OpenChannel(int index) = 0;
  virtual void CloseChannel(int index) = 0;
  // Loads a WAV file into the channel's buffer; false when it cannot be read.
  virtual bool LoadChannel(int index, const std::string& fileName) = 0;
  // Starts the channel's buffer from its beginning at `centibels` (0 is full volume, -4000 is
  // -40 dB), once or looping.
  virtual void PlayChannel(int index, int32_t centibels, bool loop) = 0;
  virtual void StopChannel(int index) = 0;

  // The fall-back player: one sound at a time, at its own volume.
  virtual void PlaySimple(const std::string& fileName, bool loop) = 0;
  virtual void StopSimple() = 0;
};

class IMusicPlayer {
 public:
  virtual ~IMusicPlayer() = default;
  virtual bool Open(const std::string& fileName) = 0;
  // Plays the opened track once from its start.
  virtual bool Play() = 0;
  virtual void Close() = 0;
  // 0..100 percent.
  virtual void SetVolume(int32_t percent) = 0;
  // The position is at or beyond the track's length (it has played to its end).
  virtual bool AtEnd() = 0;
  // True once for each notification the player raised since the last call.
  virtual bool TakeNotification() = 0;
};

}  // namespace lumi
