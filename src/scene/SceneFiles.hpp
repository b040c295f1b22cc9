#pragma once
// The files of one unpacked scene, from the unpacking until they are removed: the folder they
// went into, every file written there, and what the container's header says of the project and
// the music. The saver window, the settings dialog's preview and the tools that play or look at
// a scene each hold one; what it unpacked goes when it goes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/uProjectExtractor.hpp"

namespace lumi {

class THostedSceneFolder;
class TTempFolder;

// Why a scene cannot be played, in the words every program shows: "the scene does not load: "
// and the reason.
std::string SceneLoadError(const std::string& reason);

class TSceneFiles {
 public:
  TSceneFiles();
  // Removes whatever is still there; a folder that stays is left without a word.
  ~TSceneFiles();
  TSceneFiles(const TSceneFiles&) = delete;
  TSceneFiles& operator=(const TSceneFiles&) = delete;

  // Told the folder before anything is written into it (a last-resort clean-up elsewhere).
  std::function<void(const std::string& folder)> FolderChosen;
  // Once set, the unpacking stops within one buffer and takes back what it wrote; Error() then
  // says so.
  const std::atomic<bool>* Stop = nullptr;

  // Each Unpack first removes what an earlier one left, then unpacks every resource of the
  // container in `containerPath` (the scene is in Error() when there is none or it is over a
  // limit). Each throws std::runtime_error when its folder cannot be created, before anything is
  // written.
  //
  // Into the scene folder of the program at `programPath`: <temp>/<its file name>/, the same for
  // every start of the program (a link keeps its own name). Any file name but "." and ".." has
  // its folder.
  void UnpackForProgram(const std::string& containerPath, const std::string& programPath);
  // Into a hosted player's folder of its own, <temp>/<file name>-<process id>/, leased while this
  // owner lives (HostedSceneFolder.hpp): the host runs several players of one scene at once.
  void UnpackForHostedPlayer(const std::string& containerPath, const std::string& programPath);
  // Into a new private folder <temp>/<prefix>-XXXXXX.
  void UnpackFresh(const std::string& containerPath, const std::string& prefix);
  // Only the project, resource 1, whatever the header calls it, as "project.zrp" in a new private
  // folder <temp>/<prefix>-XXXXXX; the header and the media are not read. ProjectPath() names
  // the file even when the resource was cut short (the loader then says what is wrong with it).
  // False when the resource is missing or was not written whole.
  bool UnpackProjectOnly(const std::string& containerPath, const std::string& prefix);

  const std::string& Folder() const { return Scene.Folder; }  // ends in kPathSeparator; empty before unpacking
  const std::vector<std::string>& Files() const { return Scene.ResourcePaths; }
  const std::string& ProjectPath() const { return Scene.ProjectPath; }  // empty: the file has no project
  bool Music() const { return Scene.Music; }
  const std::string& MusicPath() const { return Scene.MusicPath; }
  int32_t MusicVolume() const { return Scene.MusicVolume; }
  int32_t SoundVolume() const { return Scene.SoundVolume; }
  // A limit the scene is over, or the stop request; empty otherwise.
  const std::string& Error() const { return Scene.Error; }
  // Why the unpacked scene does not load (SceneLoadError): the unpacking's error, a file without
  // a project, or else `projectError`, the loader's message.
  std::string LoadError(const std::string& projectError) const;

  // Deletes `path` now when it is one of the files written; any other path is left alone (the
  // saver's close deletes the sounds and the project before the rest).
  void DeleteOwnFile(const std::string& path);
  // Deletes every file written, then the folder. False when the folder is still there afterwards
  // (something else was put into it); RemoveError() says so. A second call finds nothing to do.
  bool Remove();
  const std::string& RemoveError() const { return RemoveFailure; }

 private:
  void Unpack(const std::string& containerPath, const std::string& folder);

  TUnpackedScene Scene;
  // The folder's keeper when it is not the program's own: the hosted player's lease, or a fresh
  // folder's handle. Given up after the folder is removed.
  std::unique_ptr<THostedSceneFolder> Hosted;
  std::unique_ptr<TTempFolder> Fresh;
  std::string RemoveFailure;
};

}  // namespace lumi
