/*
 * Plays a scene's sound slots and music for the preview. Start arms the slots and runs a first
 * Tick; each Tick asks the schedule about every slot and plays the effect of the same index when
 * it is due. Stop drops the effects and the schedule, and Start begins with it so that slots of an
 * earlier run do not stay in front of the new ones.
 */
#include "studio/PreviewSound.hpp"

#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

void TPreviewSoundPlayer::Start(const TProject& project, const TPreviewSound& sound) {
  Stop();
  MusicPath = sound.MusicOn ? sound.MusicPath : std::string();
  MusicVolume = sound.MusicVolume;
  if (!MusicPath.empty()) PlayMusic();
  if (!sound.SoundOn) return;
  Effects = std::make_unique<TSoundEffect>(Sound);
  Effects->SetVolume(sound.SoundVolume);
  Slots.Randomize(Clock().TickCount());
  for (int32_t i = 0; i < project.SoundCount(); ++i) {
    const TSoundRec& rec = project.Sounds[size_t(i)];
    bool loaded = false;
    if (rec.FileName.empty() || !FileExists(rec.FileName))
      Effects->AddSound("");  // positions in the effects' list stay the slot numbers
    else
      loaded = Effects->AddSound(rec.FileName);
    Slots.Add(rec, loaded, Clock().TickCount());
  }
  Tick();
}

bool TPreviewSoundPlayer::PlayMusic() {
  if (!Music.Open(MusicPath)) return false;
  MusicOpen = true;
  Music.SetVolume(MusicVolume);
  return Music.Play();
}

void TPreviewSoundPlayer::Tick() {
  for (int32_t i = 0; Effects && i < Slots.Count(); ++i) {
    const TSoundSchedule::TStart start = Slots.Check(i, Clock().TickCount());
    if (start != TSoundSchedule::TStart::None) Effects->Play(i, start == TSoundSchedule::TStart::Looping);
  }
  if (MusicOpen && Music.TakeNotification() && Music.AtEnd()) {
    Music.Close();
    // Cleared before the music is opened again: if that fails, later ticks leave the music alone.
    MusicOpen = false;
    PlayMusic();
  }
}

void TPreviewSoundPlayer::Stop() {
  if (Effects) Effects->StopAll();
  Effects.reset();
  Slots = TSoundSchedule();
  if (MusicOpen) Music.Close();
  MusicOpen = false;
}

}  // namespace lumi
