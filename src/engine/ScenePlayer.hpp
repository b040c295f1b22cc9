#pragma once
// A scene made ready to play on a screen: the scene as loaded (the project with its media pointed
// at the unpacked files and every picture decoded), which stays as it was loaded and may be shared
// by several plays, and this play of it: a copy fitted to the screen at the user's speed, with
// objects of its own, and the engine that composes its frames. The saver window and the headless
// renderer share it, so both show the same picture; the clock it plays by is the caller's (the
// system's, or a simulated one).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/uAnimEngine.hpp"
#include "scene/SceneFiles.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

// What playing needs of the user's choices.
struct TPlayOptions {
  bool Stretch = true;
  bool Proportional = false;
  int32_t Speed = 100;  // percent
  bool ShowClock = false;
  uint8_t ClockCorner = 1;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
};

struct TScreenPoint {
  int32_t X = 0, Y = 0;
};

class TScenePlayer {
 public:
  // Plays by `clock` (which must outlive the player); `seed` is the base seed of the engine's
  // generator.
  explicit TScenePlayer(IClock& clock, uint64_t seed = TRandom::kDefaultSeed);
  // Frees the engine before the project.
  ~TScenePlayer();
  TScenePlayer(const TScenePlayer&) = delete;
  TScenePlayer& operator=(const TScenePlayer&) = delete;

  // Loads the project file (none: the scene stays empty, as after a failed load), points its
  // sounds and objects at the files in `mediaFolder` (ending in '/'; empty leaves the names as
  // they were authored) and decodes the objects' pictures. False when the project did not load;
  // Project->LastError says why.
  bool Load(const std::string& projectPath, const std::string& mediaFolder);
  // The same from a project held in memory.
  bool LoadBytes(const uint8_t* data, size_t size, const std::string& mediaFolder);
  // Plays the scene `other` loaded (another screen's size): nothing is read or decoded again.
  void Share(const TScenePlayer& other) { Project = other.Project; }
  // The same for an unpacked scene: its project, its media in its folder. When it fails,
  // files.LoadError(Project->LastError) says why.
  bool Load(const TSceneFiles& files) { return Load(files.ProjectPath(), files.Folder()); }
  // A scene whose background never loaded has nothing to animate.
  bool HasPicture() const { return Project && !Project->Background.Empty(); }
  // A new play: a copy of the scene fitted to a screen of w x h when stretching, at the speed,
  // with the clock, and the engine started with every object and the weather. Without a
  // picture no engine is made.
  void Start(const TPlayOptions& options, int32_t screenWidth, int32_t screenHeight);
  // Where the frame's top-left corner goes on that screen: centred, unless the picture was
  // stretched to fill it.
  TScreenPoint Place(int32_t screenWidth, int32_t screenHeight) const;
  // Stops the engine and frees the play and this player's share of the scene.
  void Free();

  // The scene as loaded, shared by every play of it and never changed by one.
  std::shared_ptr<const TProject> Project;
  // This play's copy of it, which the engine plays (after Start).
  std::unique_ptr<TProject> Played;
  std::unique_ptr<TAnimEngine> Engine;

 private:
  bool Load(const std::function<bool(TProject&)>& read, const std::string& mediaFolder);

  IClock& Time;
  const uint64_t Seed;
  bool Filled = false;  // stretched over the whole screen
};

}  // namespace lumi
