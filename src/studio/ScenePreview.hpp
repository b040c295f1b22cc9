#pragma once
// The live preview: the real engine playing the document's scene as it is in memory. The scene
// is written to a private temporary folder and made into a project file there by pack (the same
// reading of the description as an export); the folder goes when the preview stops.
#include <memory>

#include "engine/ScenePlayer.hpp"
#include "studio/SceneExport.hpp"

namespace lumi {

class TScenePreview {
 public:
  ~TScenePreview() { Stop(); }
  // Starts playing, fitted into width x height. Throws EDocumentError when the scene cannot be
  // made or does not load; nothing plays then.
  void Start(const TSceneDocument& document, const TExportPrograms& programs, int32_t speed, int32_t width,
             int32_t height);
  void Stop();
  bool Playing() const { return Player && Player->Engine; }
  // Renders the next frame and gives it; null when not playing.
  const TBitmap32* NextFrame();

 private:
  std::unique_ptr<TPackedScene> Packed;
  std::unique_ptr<TScenePlayer> Player;
};

}  // namespace lumi
