#pragma once
// Sound on Windows' own audio: eight DirectSound buffers for the effects (their volumes are
// hundredths of a decibel already), the system's wave player as the fall-back, and the music
// through MCI, whose end arrives as a window message. Without a sound device DirectSound does not
// open, the channels report failure and the scene runs silent.
#include <windows.h>

#include <array>
#include <atomic>
#include <string>

#include "platform/ISoundBackend.hpp"

struct IDirectSound;
struct IDirectSoundBuffer;

namespace lumi {

class TWin32Sound final : public ISoundBackend {
 public:
  TWin32Sound() = default;
  ~TWin32Sound() override;
  TWin32Sound(const TWin32Sound&) = delete;
  TWin32Sound& operator=(const TWin32Sound&) = delete;

  bool OpenChannel(int index) override;
  void CloseChannel(int index) override;
  bool LoadChannel(int index, const std::string& fileName) override;
  void PlayChannel(int index, int32_t centibels, bool loop) override;
  void StopChannel(int index) override;
  void PlaySimple(const std::string& fileName, bool loop) override;
  void StopSimple() override;

 private:
  bool OpenDevice();
  bool Tried = false;
  IDirectSound* Device = nullptr;
  std::array<IDirectSoundBuffer*, kChannels> Buffers{};
  std::array<bool, kChannels> Opened{};
};

class TWin32Music final : public IMusicPlayer {
 public:
  TWin32Music();
  ~TWin32Music() override;
  TWin32Music(const TWin32Music&) = delete;
  TWin32Music& operator=(const TWin32Music&) = delete;

  bool Open(const std::string& fileName) override;
  bool Play() override;
  void Close() override;
  void SetVolume(int32_t percent) override;
  bool AtEnd() override;
  bool TakeNotification() override;

 private:
  static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND Notify = nullptr;  // receives MCI's notifications
  bool IsOpen = false;
  int32_t Volume = -1;
  std::atomic<bool> Notified{false};
};

}  // namespace lumi
