#pragma once
// Builds the resource container that is appended behind the player: the shifted marker, the
// count and each resource as a size and its bytes, with the header INI "ZRHeader.dat" first.
#include <cstdint>
#include <string>
#include <vector>

namespace lumi {

struct TContainerResource {
  std::string Name;  // file name in the header
  std::vector<uint8_t> Bytes;
};

struct TContainerHeader {
  bool Music = false;
  std::string MusicFile;
  int32_t MusicVolume = 100;
  int32_t SoundVolume = 100;
  bool Sound = false;
};

// Marker, count and the resources as given, in order (no header is added).
std::vector<uint8_t> WriteContainer(const std::vector<std::vector<uint8_t>>& resources);

// The header INI for the resources (resource 0 is "ZRHeader.dat" itself, then `resources`).
std::string HeaderIniText(const std::vector<TContainerResource>& resources, const TContainerHeader& header);

// A whole scene container: resource 0 the header INI, then `resources` (the project first).
std::vector<uint8_t> WriteSceneContainer(const std::vector<TContainerResource>& resources,
                                         const TContainerHeader& header);

}  // namespace lumi
