#pragma once
// Exporting the studio's scene as a packed screensaver: the programs it needs, found beside the
// studio (the build root, or an install's bin folder), and the packing itself, done by the same
// `lumiscape-tool pack` that packs a description by hand.
#include <functional>
#include <string>

#include "studio/SceneDocument.hpp"

namespace lumi {

struct TExportPrograms {
  std::string Tool;            // lumiscape-tool
  std::string LinuxPlayer;     // lumiscape
  std::string WindowsPlayer;   // lumiscape.exe; empty when there is none
  std::string WindowsMissing;  // why there is none, for the greyed-out menu item
};

// `programFolder` holds the studio (ends in '/'); `builtWindowsPlayer` is the Windows build's
// player this build was configured with (empty: none). The installed Windows player under
// share/lumiscape/windows/ comes first.
TExportPrograms FindExportPrograms(const std::string& programFolder, const std::string& builtWindowsPlayer,
                                   const std::function<bool(const std::string&)>& exists);

// The text in single quotes for a POSIX shell, each quote inside spelled '\''.
std::string ShellQuote(const std::string& text);

// Writes the document's scene, as Save would, to a private temporary folder (removed afterwards)
// and packs it onto `player` into `out`. Throws EDocumentError with pack's own message.
void ExportScene(const TSceneDocument& document, const TExportPrograms& programs, const std::string& player,
                 const std::string& out);

}  // namespace lumi
