#include "engine/ScenePlayer.hpp"

#include "engine/uResizer.hpp"

namespace lumi {

TScenePlayer::TScenePlayer(IClock& clock, uint64_t seed)
    : Project(std::make_unique<TProject>()), Time(clock), Seed(seed) {}

TScenePlayer::~TScenePlayer() { Free(); }

void TScenePlayer::Free() {
  Engine.reset();  // the engine reads the project's pictures: it goes first
  Project.reset();
}

bool TScenePlayer::Load(const std::string& projectPath, const std::string& mediaFolder) {
  if (!Project) Project = std::make_unique<TProject>();
  const bool loaded = !projectPath.empty() && Project->LoadFromFile(projectPath);
  if (!mediaFolder.empty()) Project->RelocateMedia(mediaFolder);
  return loaded;
}

void TScenePlayer::Start(const TPlayOptions& options, int32_t screenWidth, int32_t screenHeight) {
  if (!HasPicture()) return;
  Filled = options.Stretch && !options.Proportional;
  if (options.Stretch) FitProjectToScreen(options.Proportional, *Project, screenWidth, screenHeight);
  Project->SetSpeed(options.Speed);
  Engine = std::make_unique<TAnimEngine>(Time, Seed);
  Engine->SetProject(Project.get());
  Engine->ShowClock = options.ShowClock;
  Engine->Clock->Corner = options.ClockCorner;
  Engine->Start();
  Engine->SetWeather(Project->Weather.Kind > 0);
}

TScreenPoint TScenePlayer::Place(int32_t screenWidth, int32_t screenHeight) const {
  if (!Engine || Filled) return {};
  // The engine's frame has the size of its (fitted) background.
  return {(screenWidth - Engine->Width) / 2, (screenHeight - Engine->Height) / 2};
}

}  // namespace lumi
