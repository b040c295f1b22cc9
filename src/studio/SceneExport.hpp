#pragma once
// Exporting the studio's scene as a packed screensaver: the players it packs onto, found beside
// the studio (the build root, or an install's bin folder), and the packing itself, done in
// process by the same code as `lumiscape-tool pack`.
#include <functional>
#include <string>

#include "studio/SceneDocument.hpp"

namespace lumi {

struct TExportPrograms {
  std::string LinuxPlayer;     // lumiscape
  std::string WindowsPlayer;   // lumiscape.exe; empty when there is none
  std::string WindowsMissing;  // why there is none, for the greyed-out menu item
};

// `programFolder` holds the studio (ends in '/'); `builtWindowsPlayer` is the Windows build's
// player this build was configured with (empty: none). The installed Windows player under
// share/lumiscape/windows/ comes first.
TExportPrograms FindExportPrograms(const std::string& programFolder, const std::string& builtWindowsPlayer,
                                   const std::function<bool(const std::string&)>& exists);

// Packs the document's scene, as Save would write it, onto `player` into `out`, without saving
// it. Throws EDocumentError naming `out` and the cause; nothing is left at `out` then.
void ExportScene(const TSceneDocument& document, const std::string& player, const std::string& out);

}  // namespace lumi
