/*
 * Locates the players a scene can be packed onto, then packs a document onto one of them. The
 * document's saved description becomes a scene source for PackScene, and standard exceptions on
 * the way come out as EDocumentError.
 */
#include "studio/SceneExport.hpp"

#include <exception>

#include "platform/os/Files.hpp"
#include "studio/ScenePacking.hpp"

namespace lumi {

TExportPrograms FindExportPrograms(const std::string& programFolder, const std::string& builtWindowsPlayer,
                                   const std::function<bool(const std::string&)>& exists) {
  TExportPrograms p;
  // Not checked here, unlike the Windows player; ExportScene tests the file when it is used.
  p.LinuxPlayer = programFolder + "lumiscape";
  const std::string installed = programFolder + "../share/lumiscape/windows/lumiscape.exe";
  if (exists(installed))
    p.WindowsPlayer = installed;
  else if (!builtWindowsPlayer.empty() && exists(builtWindowsPlayer))
    p.WindowsPlayer = builtWindowsPlayer;
  else
    p.WindowsMissing = "No Windows player: this installation has no " + installed +
                       " (a build with the Windows player installs it there)";
  return p;
}

void ExportScene(const TSceneDocument& document, const std::string& player, const std::string& out) {
  if (!FileExists(player)) throw EDocumentError("cannot export: the player " + player + " is missing");
  try {
    const TSceneDescription description = document.SavedDescription();
    PackScene(TSceneSource::FromDescription(description, document.Name()), out, TPackTarget{player});
  } catch (const EDocumentError&) {
    // EDocumentError is itself a std::exception, so without this handler the next one would wrap
    // its message again.
    throw;
  } catch (const std::exception& e) {
    throw EDocumentError("cannot export " + out + ": " + e.what());
  }
}

}  // namespace lumi
