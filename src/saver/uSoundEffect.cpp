/*
 * Plays sounds by their position in the list, through the backend. The constructor tries to open
 * every channel, and the outcome fixes Mode for the object's life. With all channels open, sound i
 * is loaded into and played on channel i; if one fails to open, only sound 0 can play, through
 * PlaySimple.
 */
#include "saver/uSoundEffect.hpp"

namespace lumi {

// Linear in between: 80 % gives 80 * 40 - 4000 = -800, which is -8 dB.
int32_t CentibelsOfVolume(int32_t percent) { return percent * 40 - 4000; }

TSoundEffect::TSoundEffect(ISoundBackend& backend) : Backend(backend) {
  Mode = kChannelFailed;
  for (int i = 0; i < ISoundBackend::kChannels; ++i) {
    if (!Backend.OpenChannel(i)) {
      Mode = kChannelFailed;
      break;
    }
    OpenedChannels = i + 1;
    Mode = kChannelsWorking;
  }
  if (Mode == kChannelFailed) {
    // Channels opened before the failure are of no use on their own.
    for (int i = 0; i < OpenedChannels; ++i) Backend.CloseChannel(i);
    OpenedChannels = 0;
    Mode = kFallBack;
  }
}

TSoundEffect::~TSoundEffect() {
  FileNames.clear();
  StopAll();
  if (Mode == kChannelsWorking)
    for (int i = 0; i < OpenedChannels; ++i) Backend.CloseChannel(i);
}

bool TSoundEffect::AddSound(const std::string& name) {
  // Stored even when empty or not loadable, so later sounds keep the positions that are also their
  // channel numbers.
  FileNames.push_back(name);
  int index = int(FileNames.size()) - 1;
  if (Mode != kChannelsWorking || name.empty()) return true;
  if (index >= ISoundBackend::kChannels) return false;
  return Backend.LoadChannel(index, name);
}

void TSoundEffect::Play(int32_t index, bool loop) {
  if (index < 0 || index > int32_t(FileNames.size()) - 1) return;
  if (Mode == kChannelsWorking) {
    if (index >= ISoundBackend::kChannels) return;
    // The volume is read here, so SetVolume takes effect at the next start.
    Backend.PlayChannel(index, CentibelsOfVolume(Volume), loop);
  } else if (Mode == kFallBack) {
    if (index == 0 && !FileNames[0].empty()) Backend.PlaySimple(FileNames[0], loop);
  }
}

void TSoundEffect::StopAll() {
  if (Mode == kChannelsWorking) {
    for (int i = 0; i < OpenedChannels; ++i) Backend.StopChannel(i);
  } else if (Mode == kFallBack) {
    Backend.StopSimple();
  }
}

}  // namespace lumi
