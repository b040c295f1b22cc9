#pragma once
// The live preview: the real engine playing the document's scene as it is in memory. The
// description is read as pack reads it (the same reader) straight into the project the engine
// plays; only the media that play from files (objects' pictures, sounds, music) are written, to a
// private temporary folder that goes when the preview stops.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScenePlayer.hpp"
#include "platform/os/Files.hpp"
#include "studio/SceneDocument.hpp"

namespace lumi {

// What the preview plays the scene with.
struct TPreviewOptions {
  int32_t Speed = 100;  // percent
  bool Clock = false;
};

// The volumes and switches of the scene's sound, and where its media went.
struct TPreviewSound {
  std::string MusicPath;  // empty: no music
  bool MusicOn = false, SoundOn = false;
  int32_t MusicVolume = 100, SoundVolume = 100;
};

// Copies the authored wave settings of the first regions into the playing ones, the sizes in pixels scaled as the
// scene was fitted (sx horizontally, sy vertically). False, with nothing changed, when a field
// differs that the engine only takes at its start (the jitter, the reflection): the preview must
// start again to show it.
bool UpdatePlayingWaves(const std::vector<TWaveParam>& authored, double sx, double sy,
                        std::array<TWaveParam, 8>& playing);

class TScenePreview {
 public:
  ~TScenePreview() { Stop(); }
  // Starts playing, fitted into width x height. Throws EDocumentError when the scene cannot be
  // read or does not load; nothing plays then.
  void Start(const TSceneDocument& document, const TPreviewOptions& options, int32_t width, int32_t height);
  void Stop();
  bool Playing() const { return Player && Player->Engine; }
  // Shows the document's wave settings from the next frame on. False when the change needs a
  // new start (see UpdatePlayingWaves); the preview then plays on as it was.
  bool UpdateWaves(const TSceneDocument& document);
  // Renders the next frame and gives it; null when not playing.
  const TBitmap32* NextFrame();
  // The project playing (its sound slots name the media's files); null when not playing.
  const TProject* Project() const { return Playing() ? Player->Played.get() : nullptr; }
  const TPreviewSound& Sound() const { return SoundInfo; }
  // The folder the media were written to; empty when the scene has none.
  std::string MediaFolder() const { return Media ? Media->Folder : std::string(); }

 private:
  std::unique_ptr<TTempFolder> Media;
  std::unique_ptr<TScenePlayer> Player;
  TPreviewSound SoundInfo;
  double ScaleX = 1, ScaleY = 1;
};

}  // namespace lumi
