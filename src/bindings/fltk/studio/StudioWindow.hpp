#pragma once
// The studio's main window on FLTK 1.3: a menu, the painting tool bar, the canvas and the panels,
// each mapped onto the scene document and the painting state of the portable core.
#include <string>

namespace lumi {

struct TStudioStart {
  std::string File;           // opened at start; empty: an empty scene
  std::string SaveFolder;     // where Save writes; empty: asked the first time
  std::string WindowsPlayer;  // the Windows build's player this build knows of; may be empty
};

// Shows the window and runs it until it closes. Returns the exit code: 0.
int RunStudio(const TStudioStart& start);

}  // namespace lumi
