#pragma once
// Writes a project file ("ZR060697") byte for byte from a description of the whole project, for
// the authoring tool, fixtures and benchmarks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

struct TProjectData {
  std::string Magic = "ZR060697";
  std::string Title;
  std::string Description;
  std::vector<uint8_t> PreviewJpeg;
  int32_t FirstWaveCount = 4;
  std::array<TWaveParam, 8> Waves;  // all TWaveParam::Defaults() unless set
  std::vector<int32_t> RegionMap;   // width, height, run codes
  std::vector<uint8_t> BackgroundJpeg;
  std::string SoundName;
  TWeatherParam Weather;
  std::array<TSoundRec, 8> Sounds;
  std::string ObjectsText;
  std::string BuildSettings;
  int32_t FurtherWaveCount = 4;  // records 4 .. 3+count are written (at most 4 exist here)

  TProjectData();
};

// The fields in file order; WriteProjectFile stops after `last` so tests can cut the file there.
enum class TProjectField : int {
  Magic = 1, Title, Description, Preview, FirstWaveCount, FirstWaves, RegionMap, Background,
  SoundName, Weather, SoundSlots, ObjectsText, BuildSettings, FurtherWaveCount, FurtherWaves
};

std::vector<uint8_t> WriteProjectFile(const TProjectData& data, TProjectField last = TProjectField::FurtherWaves);

// Run codes (width, height, then count * 10 + index) of a map whose pixels are region colours;
// pixels of any other value are region 0.
std::vector<int32_t> EncodeRunMap(const TBitmap32& map);
// The map of a scene without water: one run of region 0 over all pixels.
std::vector<int32_t> EmptyRunMap(int32_t width, int32_t height);

}  // namespace lumi
