#pragma once
// The demo scene as a whole: its files and the scene description that `pack` reads.
#include <string>
#include <vector>

namespace lumi::demo {

// Name of the scene description inside the demo folder.
inline constexpr const char* kSceneFileName = "scene.ini";

// The scene description: [Scene], the wave records, the weather, the sound slots and the
// objects, with file names relative to the folder.
std::string SceneDescription();

// Creates `dir` (with its parents) when needed and writes every file of the demo scene into it.
// Returns the paths written, scene.ini last; empty with `error` set when a file could not be
// written (files already written by this call are removed again).
std::vector<std::string> WriteDemoScene(const std::string& dir, std::string* error);

}  // namespace lumi::demo
