#pragma once
// A scene description read into what a packed scene holds: the project file's fields, the media
// stored beside it and the container header's values. pack reads a scene.ini folder with it; the
// studio's preview reads the description it edits, in memory.
//
// The description, file keys naming files (a folder's relative paths taken from its own folder):
//   [Scene]     Title (or TitleFile, a UTF-8 text file), Description (or DescriptionFile),
//               Background (JPEG or PNG), RegionMap (PNG in the region colours;
//               other colours are no region; missing: no water), Preview (optional; default a small
//               copy of the background), Music (a file), MusicVolume, SoundVolume; the container
//               header's values where they differ from what the files say: MusicName (the music's
//               name as stored), MusicOn, SoundOn
//   [Wave1]..[Wave8]  Amplitude, Frequency, WaveSpeed, WaveType, Sway, Ripple, Perspective, Cycle,
//               Jitter, Reflection (region N uses [WaveN]; missing keys take the reader's defaults)
//   [Weather]   Kind, Amount, FallSpeed, Angle, DropLength, Opacity
//   [Sound0]..[Sound7]  Filename (a file), StoredName (the name the slot holds; default the file's
//               name), PlayMode, MinDelay, MaxDelay; a section with neither file nor name is a free
//               slot. Sections fill the slots in the order of their numbers.
//   [Obj0]..    the object keys ("ObjType" GIF or IMG, "Filename" a file, motion and schedule keys),
//               StoredName as for sounds
//   [BuildScr], [BuildExe]  Filename, MusicFile, Music, Sound: the build settings as stored; without
//               both sections they are made from the output's name and the music and sounds
// Texts are UTF-8 here and Windows-1252 in the project file. Media are named as the container
// stores them: "sound<slot><ext>", "obj<index><ext>", "music<ext>".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniStore.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "studio/SceneDescription.hpp"

namespace lumi {

struct TReadScene {
  TProjectData Project;
  std::vector<TContainerResource> Media;
  TContainerHeader Header;
};

// The description's INI text and where the files its keys name come from.
class TSceneSource {
 public:
  // A scene.ini file: its folder holds the files; absolute names stand as they are. Throws
  // std::runtime_error when the file cannot be read.
  static TSceneSource FromFile(const std::string& iniPath);
  // A description in memory, every file key naming one of its files; `where` names it in messages.
  static TSceneSource FromDescription(const TSceneDescription& description, const std::string& where);

  TIniStore Ini;
  std::string Where;  // the description's name in messages
  // The path a file key's value stands for (messages name it).
  std::function<std::string(const std::string& value)> PathOf;
  // The bytes of the file at a path PathOf gave; none when it cannot be read.
  std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> Read;
};

// Reads the description. `outName` is the name of the file being made: without build settings
// in the description, they are made from it. Throws std::runtime_error naming the description,
// section and key, and the reason.
TReadScene ReadScene(const TSceneSource& source, const std::string& outName);

}  // namespace lumi
