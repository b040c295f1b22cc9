/*
 * Unpacks a scene container into a folder and keeps the record of what was written, so that
 * exactly those files can be deleted again. The unpacking methods call Remove first, settle on a
 * folder, announce it through FolderChosen and only then write. Scene carries the result to the
 * accessors, LoadError and Remove, while Hosted or Fresh keeps hold of a folder that is not the
 * program's own.
 */
#include "scene/SceneFiles.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "scene/HostedSceneFolder.hpp"
#include "scene/SceneFolderName.hpp"

namespace lumi {

namespace {
constexpr char kProjectOnlyName[] = "project.zrp";
}  // namespace

std::string SceneLoadError(const std::string& reason) { return "the scene does not load: " + reason; }

TSceneFiles::TSceneFiles() = default;

TSceneFiles::~TSceneFiles() {
  try {
    Remove();
  } catch (...) {
  }
}

void TSceneFiles::UnpackForProgram(const std::string& containerPath, const std::string& programPath) {
  Remove();
  const std::string name = ExtractFileName(programPath);
  // The name is checked before it is joined to the temporary directory; a name such as ".." would
  // otherwise lead out of it.
  if (!IsSceneFolderName(name)) throw std::runtime_error("Unable to create the scene folder for " + programPath);
  const std::string folder = WithTrailingSeparator(UserTempDir() + name);
  if (FolderChosen) FolderChosen(folder);
  EnsurePrivateDirectory(folder);
  Unpack(containerPath, folder);
}

void TSceneFiles::UnpackForHostedPlayer(const std::string& containerPath, const std::string& programPath) {
  Remove();
  Hosted = std::make_unique<THostedSceneFolder>(UserTempDir(), ExtractFileName(programPath));
  if (FolderChosen) FolderChosen(Hosted->Folder());
  Unpack(containerPath, Hosted->Folder());
}

void TSceneFiles::UnpackFresh(const std::string& containerPath, const std::string& prefix) {
  Remove();
  Fresh = std::make_unique<TTempFolder>(prefix);
  if (FolderChosen) FolderChosen(Fresh->Folder);
  Unpack(containerPath, Fresh->Folder);
}

bool TSceneFiles::UnpackProjectOnly(const std::string& containerPath, const std::string& prefix) {
  Remove();
  Fresh = std::make_unique<TTempFolder>(prefix);
  if (FolderChosen) FolderChosen(Fresh->Folder);
  Scene.Folder = Fresh->Folder;
  Scene.ProjectPath = Scene.Folder + kProjectOnlyName;
  const bool whole = ExtractResourceTo(containerPath, 1, Scene.ProjectPath);
  // A partly written file is listed too, so that Remove deletes it and the folder can go.
  if (FileExists(Scene.ProjectPath)) Scene.ResourcePaths.push_back(Scene.ProjectPath);
  return whole;
}

void TSceneFiles::Unpack(const std::string& containerPath, const std::string& folder) {
  Scene.Folder = folder;  // known before the first write, should the unpacking throw
  Scene = UnpackSceneTo(containerPath, folder, Stop);
}

std::string TSceneFiles::LoadError(const std::string& projectError) const {
  // The unpacking's own error comes first: after one, a missing project or the loader's message
  // would only be a consequence.
  if (!Scene.Error.empty()) return SceneLoadError(Scene.Error);
  if (Scene.ProjectPath.empty()) return SceneLoadError("the file carries no project");
  return SceneLoadError(projectError);
}

void TSceneFiles::DeleteOwnFile(const std::string& path) {
  // The path stays listed afterwards, so Remove asks for its deletion a second time.
  if (std::find(Scene.ResourcePaths.begin(), Scene.ResourcePaths.end(), path) != Scene.ResourcePaths.end())
    DeleteFileIfExists(path);
}

bool TSceneFiles::Remove() {
  for (const std::string& path : Scene.ResourcePaths) DeleteFileIfExists(path);
  // Copied because the next line clears Scene, and the folder can only be removed once its files
  // are gone.
  const std::string folder = Scene.Folder;
  Scene = TUnpackedScene();
  // A failure is reported once: the next call finds an empty Scene, clears the message and returns
  // true.
  RemoveFailure.clear();
  if (!folder.empty()) {
    RemoveEmptyDirectory(folder);
    if (DirectoryExists(folder)) RemoveFailure = "Unable to remove the scene folder " + folder + " (it is not empty)";
  }
  // A hosted folder left behind is removed by the next hosted start once the lease is given up.
  Hosted.reset();
  Fresh.reset();
  return RemoveFailure.empty();
}

}  // namespace lumi
