#pragma once
// The loaded scene: background, region map with wave settings, weather, sound slots, objects.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "objects/uObject.hpp"
#include "platform/TBitmap32.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

class TFileLoader;

// The studio's build settings, kept and not acted on.
class TExtraInfo {
 public:
  std::string ExeFileName;
  bool ExeSound = false;
  std::string ExeMusicFile;
  bool ExeMusic = false;
  std::string ScrFileName;
  std::string ScrMusicFile;
  bool ScrMusic = false;
  bool ScrSound = false;
};

class TProject {
 public:
  TProject();
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  TBitmap32 Background;
  TBitmap32 WaveMap;
  std::array<TWaveParam, 8> WaveParams{};
  TWeatherParam Weather;
  std::string Title;
  std::string Description;
  int32_t DesignWidth = 0;
  int32_t DesignHeight = 0;
  int32_t Speed = 100;
  std::array<TSoundRec, 8> Sounds{};
  TAnimObjects Objects;
  TExtraInfo ExtraInfo;

  // Replaces the whole model from a project file. Never throws: false on any failure, with the
  // model left as far as the load got (an empty scene at worst) and the reason in LastError.
  bool LoadFromFile(const std::string& path);
  // The same from a project held in memory; errors name it "<memory>" where a path would stand.
  bool LoadFromBytes(const uint8_t* data, size_t size);
  std::string LastError;

  // Points sound slots and objects at the files unpacked into `folder` (ending in '/').
  void RelocateMedia(const std::string& folder);
  // A copy to play: every value and the objects with their decoded pictures (each object a fresh
  // one that has not played), but the background and the region map, which the play makes from
  // these (FitSceneToScreen). The copy may be played while this stays as it is.
  std::unique_ptr<TProject> CopyForPlay() const;
  TWaveParam& GetWaveParam(int index) { return WaveParams[size_t(index)]; }
  void SetSpeed(int32_t speed) { Speed = speed; }
  // Index of the first free sound slot, 8 when all are used.
  int32_t SoundCount() const;
  void ReadBuildSettings(const std::string& text);

 private:
  // The load shared by file and memory: `read` fills the loader from the one or the other.
  bool Load(const std::function<void(TFileLoader&)>& read);
  void CreateParts();
  void FreeParts();
};

}  // namespace lumi
