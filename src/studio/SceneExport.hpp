#pragma once
// Exporting the studio's scene as a packed screensaver: the programs it needs, found beside the
// studio (the build root, or an install's bin folder), and the packing itself, done by the same
// `lumiscape-tool pack` that packs a description by hand.
#include <functional>
#include <string>

#include "platform/os/Files.hpp"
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

// A private temporary folder (removed with everything written into it) holding the document's
// scene as Save writes it, and `lumiscape-tool pack` run on it with `packArguments` (already
// quoted) after "-o OUT". OUT is `out`, or, when that is a plain name, a file of that name in the
// folder. Throws EDocumentError with pack's own message, naming `what`.
class TPackedScene {
 public:
  TPackedScene(const TSceneDocument& document, const TExportPrograms& programs, const std::string& out,
               const std::string& packArguments, const std::string& what);
  const std::string& Folder() const { return Temp.Folder; }
  const std::string& Output() const { return Out; }

 private:
  TTempFolder Temp;
  std::string Out;
};

// Writes the document's scene, as Save would, to a private temporary folder (removed afterwards)
// and packs it onto `player` into `out`. Throws EDocumentError with pack's own message.
void ExportScene(const TSceneDocument& document, const TExportPrograms& programs, const std::string& player,
                 const std::string& out);

}  // namespace lumi
