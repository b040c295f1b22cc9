#pragma once
// The inverse of pack: the description of a scene held in a file (a player or screensaver with a
// container appended, or a bare project file), with its media as the container carries them.
// pack of the description gives a scene that loads to the same model and container header.
#include <string>

#include "studio/SceneDescription.hpp"

namespace lumi {

// Names of the files the description gives the scene's own pictures.
inline constexpr char kDescribedRegionMapName[] = "regions.png";

// Throws std::runtime_error naming `path` and the reason when the file cannot be read, holds no
// scene, or its project does not load.
TSceneDescription DescribeScene(const std::string& path);

// The description's text keys: the value itself when an INI line keeps it as it is, else in a
// file `fileName` (UTF-8) named by `fileKey` (texts with line breaks, leading or trailing blanks).
void WriteDescriptionText(TSceneDescription& d, const std::string& section, const std::string& key,
                          const std::string& fileKey, const std::string& utf8, const std::string& fileName);

}  // namespace lumi
