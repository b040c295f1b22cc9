/*
 * Builds a playing scene from the document in memory and keeps it in step with wave edits. Start
 * reads the saved description through ReadScene, loads the resulting project bytes into a new
 * player and writes the media to a temporary folder. It works on locals and hands them to the
 * members last, so a throw on the way leaves the preview stopped. The scale factors it records are
 * the ones UpdateWaves uses to bring authored wave sizes to the size being played.
 */
#include "studio/ScenePreview.hpp"

#include "platform/Clock.hpp"
#include "platform/FileNames.hpp"
#include "platform/Numeric.hpp"
#include "studio/SceneReader.hpp"

namespace lumi {

bool UpdatePlayingWaves(const std::vector<TWaveParam>& authored, double sx, double sy,
                        std::array<TWaveParam, 8>& playing) {
  // Work goes into a copy, so a refusal at a later region leaves the earlier ones as they were;
  // entries beyond the authored ones keep their playing values.
  std::array<TWaveParam, 8> next = playing;
  for (size_t k = 0; k < authored.size() && k < playing.size(); ++k) {
    TWaveParam w = authored[k];
    // As fitting the scene to the screen scaled them.
    w.Amplitude = Round(w.Amplitude * sx);
    w.Jitter = Round(w.Jitter * sy);
    // Compared after scaling, as the playing jitter is in fitted pixels: an authored 4 at sy 0.5
    // becomes 2 and matches a playing 2.
    if (w.Jitter != playing[k].Jitter || w.Reflection != playing[k].Reflection) return false;
    next[k] = w;
  }
  playing = next;
  return true;
}

void TScenePreview::Start(const TSceneDocument& document, const TPreviewOptions& options, int32_t width,
                          int32_t height) {
  Stop();
  TReadScene scene;
  try {
    // The output name matters only to build settings made for a description that lacks them.
    scene = ReadScene(TSceneSource::FromDescription(document.SavedDescription(), kDescriptionFileName), "preview.scr");
  } catch (const std::exception& e) {
    throw EDocumentError(std::string("cannot preview the scene: ") + e.what());
  }
  const std::vector<uint8_t> projectBytes = WriteProjectFile(scene.Project);
  std::unique_ptr<TTempFolder> media;
  TPreviewSound sound;
  if (!scene.Media.empty()) {
    // Objects and sounds play from files, named as an unpacked scene names them.
    media = std::make_unique<TTempFolder>("lumiscape-preview");
    for (const TContainerResource& m : scene.Media) {
      const std::string path = media->Add(m.Name);
      if (!WriteFileAtomically(path, std::string(m.Bytes.begin(), m.Bytes.end())))
        throw EDocumentError("cannot preview the scene: cannot write " + path);
      if (m.Name.rfind("music", 0) == 0) sound.MusicPath = path;
    }
  }
  auto player = std::make_unique<TScenePlayer>(Clock());  // the preview plays in real time
  if (!player->LoadBytes(projectBytes.data(), projectBytes.size(), media ? media->Folder : std::string()) ||
      !player->HasPicture())
    throw EDocumentError("cannot preview the scene: " + player->Project->LastError);
  sound.MusicOn = scene.Header.Music && !sound.MusicPath.empty();
  sound.SoundOn = scene.Header.Sound;
  sound.MusicVolume = scene.Header.MusicVolume;
  sound.SoundVolume = scene.Header.SoundVolume;

  TPlayOptions play;
  play.Stretch = true;
  play.Proportional = true;
  play.Speed = options.Speed;
  play.ShowClock = options.Clock;
  const int32_t designWidth = player->Project->Background.Width(), designHeight = player->Project->Background.Height();
  player->Start(play, width, height);
  // Taken from the picture as fitted, not from the requested size: a design 800 wide that plays
  // 400 wide gives 0.5.
  ScaleX = double(player->Played->Background.Width()) / designWidth;
  ScaleY = double(player->Played->Background.Height()) / designHeight;
  Media = std::move(media);
  Player = std::move(player);
  SoundInfo = sound;
}

void TScenePreview::Stop() {
  Player.reset();  // the objects stop ticking before their files go
  Media.reset();
  SoundInfo = TPreviewSound();
}

bool TScenePreview::UpdateWaves(const TSceneDocument& document) {
  // With nothing playing there is nothing to restart, hence true.
  if (!Playing()) return true;
  std::vector<TWaveParam> authored;
  for (int32_t r = 1; r <= TSceneDocument::kRegionCount; ++r) authored.push_back(document.Waves(r));
  return UpdatePlayingWaves(authored, ScaleX, ScaleY, Player->Played->WaveParams);
}

const TBitmap32* TScenePreview::NextFrame() {
  if (!Playing()) return nullptr;
  Player->Engine->RenderFrame();
  return &Player->Engine->OutputBitmap();
}

}  // namespace lumi
