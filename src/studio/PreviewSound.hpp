#pragma once
// The preview's sound: the scene's music and sound slots played the way the saver plays them,
// through the same effects, the same slot schedule and the same device interfaces (the window
// passes the real devices; tests pass fakes).
#include <memory>

#include "platform/ISoundBackend.hpp"
#include "saver/SoundSchedule.hpp"
#include "saver/uSoundEffect.hpp"
#include "scene/uZRProject.hpp"
#include "studio/ScenePreview.hpp"

namespace lumi {

class TPreviewSoundPlayer {
 public:
  TPreviewSoundPlayer(ISoundBackend& sound, IMusicPlayer& music) : Sound(sound), Music(music) {}
  ~TPreviewSoundPlayer() { Stop(); }
  TPreviewSoundPlayer(const TPreviewSoundPlayer&) = delete;
  TPreviewSoundPlayer& operator=(const TPreviewSoundPlayer&) = delete;

  // Starts the music (when the scene has it on) and arms the sound slots (when the scene has
  // them on) of the project playing, whose slots name their files.
  void Start(const TProject& project, const TPreviewSound& sound);
  // Starts the slots that are due and the music again at its end; once a frame.
  void Tick();
  // Silence: every slot and the music stop.
  void Stop();

 private:
  ISoundBackend& Sound;
  IMusicPlayer& Music;
  std::unique_ptr<TSoundEffect> Effects;
  TSoundSchedule Slots;
  std::string MusicPath;
  int32_t MusicVolume = 100;
  bool MusicOpen = false;
  bool PlayMusic();
};

}  // namespace lumi
