#include "bindings/sdl/SdlSound.hpp"
#include "bindings/sdl/SdlApp.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/ResourceLimits.hpp"
#include "platform/WaveFormat.hpp"

namespace lumi {

namespace {
// Mix_HookMusicFinished takes a plain function, called on the audio thread.
std::atomic<bool> gMusicEnded{false};
std::atomic<bool> gMusicNotification{false};
void OnMusicFinished() {
  gMusicEnded.store(true);
  gMusicNotification.store(true);
}

// A sound or music file of the scene into memory, refused when it is over the size limit or a
// WAVE file whose header the mixer must not see (SDL_mixer divides by its channel count).
bool ReadCheckedSound(const std::string& fileName, std::vector<uint8_t>& bytes) {
  return limits::ReadResourceFile(fileName, bytes) && !bytes.empty() &&
         CheckWaveHeader(bytes.data(), bytes.size()) != TWaveCheck::Invalid;
}

Mix_Chunk* LoadCheckedChunk(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  if (!ReadCheckedSound(fileName, bytes)) return nullptr;
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
}
}  // namespace

void PrepareSdl(const char* appName, const char* videoDrivers) {
  SDL_SetHint(SDL_HINT_APP_NAME, appName);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers);
  // In every mode: a window of the player never holds off the desktop's idling and blanking.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

namespace {
constexpr int kMixerBufferFrames = 2048;
}  // namespace

// --- device --------------------------------------------------------------------------------------

TSdlAudioDevice::~TSdlAudioDevice() { Close(); }

bool TSdlAudioDevice::Open() {
  if (Tried) return Opened;
  Tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // 2048 frames (46 ms) a buffer: the mixer's thread wakes 21 times a second instead of 43, and
  // a sound still starts well within a frame or two of the picture.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kMixerBufferFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(ISoundBackend::kChannels);
  Opened = true;
  return true;
}

void TSdlAudioDevice::Close() {
  if (!Opened) return;
  Mix_HookMusicFinished(nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  Opened = false;
}

// --- effects -------------------------------------------------------------------------------------

TSdlSound::~TSdlSound() {
  if (!Device.IsOpen()) return;
  for (int i = 0; i < kChannels; ++i) CloseChannel(i);
  StopSimple();
  if (Simple) Mix_FreeChunk(Simple);
}

bool TSdlSound::OpenChannel(int index) {
  if (index < 0 || index >= kChannels || !Device.Open()) return false;
  return Mix_AllocateChannels(-1) > index;
}

void TSdlSound::CloseChannel(int index) {
  if (index < 0 || index >= kChannels || !Device.IsOpen()) return;
  Mix_HaltChannel(index);
  if (Chunks[size_t(index)]) Mix_FreeChunk(Chunks[size_t(index)]);
  Chunks[size_t(index)] = nullptr;
}

bool TSdlSound::LoadChannel(int index, const std::string& fileName) {
  if (index < 0 || index >= kChannels || !Device.IsOpen()) return false;
  Mix_Chunk* chunk = LoadCheckedChunk(fileName);
  if (!chunk) return false;
  CloseChannel(index);
  Chunks[size_t(index)] = chunk;
  return true;
}

void TSdlSound::PlayChannel(int index, int32_t centibels, bool loop) {
  if (index < 0 || index >= kChannels || !Device.IsOpen() || !Chunks[size_t(index)]) return;
  Mix_Volume(index, MixerVolumeOfCentibels(centibels));
  // A channel that is still playing starts again from the beginning.
  Mix_PlayChannel(index, Chunks[size_t(index)], loop ? -1 : 0);
}

void TSdlSound::StopChannel(int index) {
  if (index >= 0 && index < kChannels && Device.IsOpen()) Mix_HaltChannel(index);
}

void TSdlSound::PlaySimple(const std::string& fileName, bool loop) {
  // Only reached when the channels failed, which with SDL_mixer means there is no device: the
  // scene then runs silent. With a device, the first channel serves at full volume.
  if (!Device.IsOpen()) return;
  if (!Simple || SimpleName != fileName) {
    StopSimple();
    if (Simple) Mix_FreeChunk(Simple);
    Simple = LoadCheckedChunk(fileName);
    SimpleName = Simple ? fileName : std::string();
    if (!Simple) return;
  }
  Mix_Volume(0, MIX_MAX_VOLUME);
  Mix_PlayChannel(0, Simple, loop ? -1 : 0);
}

void TSdlSound::StopSimple() {
  if (Device.IsOpen()) Mix_HaltChannel(0);
}

// --- music ---------------------------------------------------------------------------------------

TSdlMusic::TSdlMusic(TSdlAudioDevice& device) : Device(device) {}

TSdlMusic::~TSdlMusic() { Close(); }

bool TSdlMusic::Open(const std::string& fileName) {
  Close();
  if (!Device.Open()) return false;
  // The mixer streams the track from these bytes while it plays.
  if (!ReadCheckedSound(fileName, TrackBytes)) {
    TrackBytes.clear();
    return false;
  }
  Track = Mix_LoadMUS_RW(SDL_RWFromConstMem(TrackBytes.data(), int(TrackBytes.size())), 1);
  if (!Track) {
    TrackBytes.clear();
    return false;
  }
  Mix_HookMusicFinished(&OnMusicFinished);
  return true;
}

bool TSdlMusic::Play() {
  if (!Track) return false;
  gMusicEnded.store(false);
  return Mix_PlayMusic(Track, 1) == 0;
}

void TSdlMusic::Close() {
  if (!Track) return;
  // Halting raises the finished hook as well; nobody listens for a closed track.
  Mix_HaltMusic();
  Mix_FreeMusic(Track);
  Track = nullptr;
  TrackBytes.clear();
  gMusicEnded.store(false);
}

void TSdlMusic::SetVolume(int32_t percent) {
  if (!Device.IsOpen()) return;
  const int32_t p = std::clamp(percent, 0, 100);
  Mix_VolumeMusic((p * MIX_MAX_VOLUME + 50) / 100);
}

bool TSdlMusic::AtEnd() { return Track != nullptr && gMusicEnded.load(); }

bool TSdlMusic::TakeNotification() { return gMusicNotification.exchange(false); }

}  // namespace lumi
