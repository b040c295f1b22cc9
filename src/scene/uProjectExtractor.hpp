#pragma once
// The resource container appended behind the player: the marker scan, the copy of resources into
// files and the unpacking of a whole scene into a folder (SceneFiles.hpp owns what it writes).
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace lumi {

// The marker text in its plain form. The container stores every byte plus 1; the program holds
// only this form so that a scan of its own file meets the shifted form first at the container.
inline constexpr char kResourceMarkerText[] = "{ZRRESROURCE}";
inline constexpr int kResourceMarkerLength = 13;

// The shifted marker as a container stores it, computed at run time so that it never sits in
// the program image (for writers).
std::array<uint8_t, kResourceMarkerLength> ShiftedResourceMarker();

// One forward pass through the file. On success `offset` is the file
// position right behind the marker and `count` the resource count stored there; on failure both
// are left unchanged.
bool FindResourceBlock(const std::string& fileName, int64_t& offset, int32_t& count);

// Writes only resource `index` to `outPath`. True when the resource exists and all its bytes were
// written; a resource cut short by the end of the file leaves the bytes there were and gives false.
// A resource over limits::kMaxExtractedBytes is not written (false).
bool ExtractResourceTo(const std::string& fileName, int index, const std::string& outPath);

// The stored size of each resource, as far as the file holds the size fields (the list stops
// where the file ends or after limits::kMaxResources; a negative size is listed as stored and
// read as empty); `offset` and
// `count` as FindResourceBlock. False when there is no container.
struct TContainerInfo {
  int64_t Offset = 0;
  int32_t Count = 0;
  std::vector<int64_t> ResourceSizes;
};
bool ReadContainerInfo(const std::string& fileName, TContainerInfo& info);

// Resource `index` into memory, at most `maxBytes`; false when missing or larger.
bool ReadResource(const std::string& fileName, int index, std::vector<uint8_t>& out, size_t maxBytes);

// The Error of an unpacking ended by the stop request.
inline constexpr char kUnpackStopped[] = "the program was asked to stop";

struct TUnpackedScene {
  std::string Folder;                      // ends in kPathSeparator
  std::vector<std::string> ResourcePaths;  // the files extracted; the owner deletes them
  std::string ProjectPath;                 // empty when the header lists no second resource
  bool Music = false;
  std::string MusicPath;
  int32_t MusicVolume = 100, SoundVolume = 100;
  std::vector<std::string> SkippedNames;  // header names that are no plain file name: not extracted
  std::vector<std::string> FailedNames;   // paths of listed resources that could not be created
  // A limit the scene is over (header size, resource count, bytes extracted) or kUnpackStopped:
  // nothing is left extracted then and the scene does not load.
  std::string Error;
};

// Extracts resource 0 (the header), reads the resource names from it and extracts every resource
// whose name is a plain file name into `folder` (existing, ending in '/'). Resource i goes to
// name i; whatever stands at a name is replaced by a new file, never written through. A resource
// cut short by the end of the file gives the bytes there were, one wholly beyond it an empty
// file. Over limits::kMaxExtractedBytes in all, or once `cancel` is set (checked every buffer),
// what was written is removed again and Error says why. TSceneFiles chooses the folder and owns
// what is written; the tool's unpack command leaves it in place.
TUnpackedScene UnpackSceneTo(const std::string& exePath, const std::string& folder,
                             const std::atomic<bool>* cancel = nullptr);

}  // namespace lumi
