#include "studio/ScenePreview.hpp"

namespace lumi {

void TScenePreview::Start(const TSceneDocument& document, const TExportPrograms& programs, int32_t speed,
                          int32_t width, int32_t height) {
  Stop();
  auto packed = std::make_unique<TPackedScene>(document, programs, "preview.zrp", "--project-only", "preview the scene");
  auto player = std::make_unique<TScenePlayer>();
  if (!player->Load(packed->Output(), packed->Folder()) || !player->HasPicture())
    throw EDocumentError("cannot preview the scene: " + player->Project->LastError);
  TPlayOptions options;
  options.Stretch = true;
  options.Proportional = true;
  options.Speed = speed;
  player->Start(options, width, height);
  Packed = std::move(packed);
  Player = std::move(player);
}

void TScenePreview::Stop() {
  Player.reset();
  Packed.reset();
}

const TBitmap32* TScenePreview::NextFrame() {
  if (!Playing()) return nullptr;
  Player->Engine->RenderFrame();
  return &Player->Engine->OutputBitmap();
}

}  // namespace lumi
