/*
 * Turns a loaded scene into a running play. The public loads funnel into one private routine that
 * replaces Project; Start then derives Played from it and an engine that animates Played. A scene
 * must be loaded or shared before Start, and Place gives the origin until an engine exists.
 */
#include "engine/ScenePlayer.hpp"

#include "engine/uResizer.hpp"

namespace lumi {

TScenePlayer::TScenePlayer(IClock& clock, uint64_t seed)
    : Project(std::make_shared<TProject>()), Time(clock), Seed(seed) {}

TScenePlayer::~TScenePlayer() { Free(); }

void TScenePlayer::Free() {
  Engine.reset();  // the engine reads the play's pictures: it goes first
  Played.reset();
  Project.reset();
}

bool TScenePlayer::Load(const std::function<bool(TProject&)>& read, const std::string& mediaFolder) {
  Free();
  auto project = std::make_shared<TProject>();
  const bool loaded = read(*project);
  if (!mediaFolder.empty()) project->RelocateMedia(mediaFolder);
  project->Objects.DecodePictures();
  // Stored even when reading failed, so that LastError can still be read from it.
  Project = std::move(project);
  return loaded;
}

bool TScenePlayer::Load(const std::string& projectPath, const std::string& mediaFolder) {
  return Load([&](TProject& p) { return !projectPath.empty() && p.LoadFromFile(projectPath); }, mediaFolder);
}

bool TScenePlayer::LoadBytes(const uint8_t* data, size_t size, const std::string& mediaFolder) {
  return Load([&](TProject& p) { return p.LoadFromBytes(data, size); }, mediaFolder);
}

void TScenePlayer::Start(const TPlayOptions& options, int32_t screenWidth, int32_t screenHeight) {
  Engine.reset();
  Played.reset();
  // Checked after the resets, so a scene without a picture also ends the earlier play.
  if (!HasPicture()) return;
  // A proportional stretch may leave borders, so it is centred like an unstretched picture.
  Filled = options.Stretch && !options.Proportional;
  // Fitted straight from the scene's pictures; at their own size they are shared, not copied.
  Played = Project->CopyForPlay();
  FitSceneToScreen(options.Stretch, options.Proportional, *Project, *Played, screenWidth, screenHeight);
  Played->SetSpeed(options.Speed);
  Engine = std::make_unique<TAnimEngine>(Time, Seed);
  Engine->SetProject(Played.get());
  Engine->ShowClock = options.ShowClock;
  Engine->Clock->Corner = options.ClockCorner;
  Engine->Start();
  Engine->SetWeather(Played->Weather.Kind > 0);
}

// A frame wider than the screen gets a negative corner: (800 - 1000) / 2 gives X = -100.
TScreenPoint TScenePlayer::Place(int32_t screenWidth, int32_t screenHeight) const {
  if (!Engine || Filled) return {};
  // The engine's frame has the size of its (fitted) background.
  return {(screenWidth - Engine->Width) / 2, (screenHeight - Engine->Height) / 2};
}

}  // namespace lumi
