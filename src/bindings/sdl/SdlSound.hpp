#pragma once
// Sound effects and music on SDL2_mixer. Both share one audio device, opened on first use; when
// no device opens the effects report failed channels and the music does not open, so the scene
// runs silent.
#include <SDL_mixer.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ISoundBackend.hpp"

namespace lumi {

// The audio device shared by effects and music.
class TSdlAudioDevice {
 public:
  TSdlAudioDevice() = default;
  ~TSdlAudioDevice();
  TSdlAudioDevice(const TSdlAudioDevice&) = delete;
  TSdlAudioDevice& operator=(const TSdlAudioDevice&) = delete;

  // Opens the device once (44.1 kHz, 16-bit stereo, eight channels); later calls answer the
  // first result.
  bool Open();
  bool IsOpen() const { return Opened; }
  void Close();

 private:
  bool Tried = false;
  bool Opened = false;
};

class TSdlSound final : public ISoundBackend {
 public:
  explicit TSdlSound(TSdlAudioDevice& device) : Device(device) {}
  ~TSdlSound() override;

  bool OpenChannel(int index) override;
  void CloseChannel(int index) override;
  bool LoadChannel(int index, const std::string& fileName) override;
  void PlayChannel(int index, int32_t centibels, bool loop) override;
  void StopChannel(int index) override;
  void PlaySimple(const std::string& fileName, bool loop) override;
  void StopSimple() override;

 private:
  TSdlAudioDevice& Device;
  std::array<Mix_Chunk*, kChannels> Chunks{};
  Mix_Chunk* Simple = nullptr;
  std::string SimpleName;
};

class TSdlMusic final : public IMusicPlayer {
 public:
  explicit TSdlMusic(TSdlAudioDevice& device);
  ~TSdlMusic() override;

  bool Open(const std::string& fileName) override;
  bool Play() override;
  void Close() override;
  void SetVolume(int32_t percent) override;
  bool AtEnd() override;
  bool TakeNotification() override;

 private:
  TSdlAudioDevice& Device;
  Mix_Music* Track = nullptr;
  std::vector<uint8_t> TrackBytes;  // the open track's file
};

}  // namespace lumi
