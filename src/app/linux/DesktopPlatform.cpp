/*
 * Builds the player's windows, sound and dialog from the SDL, Xlib and FLTK bindings. The
 * constructor prepares SDL before any of them is made, and the display names it keeps serve only
 * to word errors. A window that finds no display raises ENoDisplay, which is translated here into
 * the std::runtime_error that the interface promises.
 */
#include "app/linux/DesktopPlatform.hpp"

#include <stdexcept>
#include <utility>

#include "app/ErrorReport.hpp"
#include "bindings/fltk/FltkConfigDialog.hpp"
#include "bindings/sdl/SdlApp.hpp"
#include "bindings/sdl/SdlSound.hpp"
#include "bindings/sdl/SdlWindow.hpp"
#include "bindings/x11/X11Host.hpp"

namespace lumi {

namespace {
// Effects and music share SDL_mixer's one device.
class TSdlPlayerAudio final : public IPlayerAudio {
 public:
  ISoundBackend& Sound() override { return Effects; }
  IMusicPlayer& Music() override { return Track; }

 private:
  // Must stay the first member: the effects and the track are constructed from it, and members are
  // destroyed in reverse order, so the device outlives both.
  TSdlAudioDevice Device;
  TSdlSound Effects{Device};
  TSdlMusic Track{Device};
};
}  // namespace

TDesktopPlatform::TDesktopPlatform(const char* videoDrivers, TDisplayNames names) : Names(std::move(names)) {
  PrepareSdl(kAppTitle, videoDrivers);
}

std::unique_ptr<IWindowHost> TDesktopPlatform::MakeSaverWindow(const TSaverWindowRequest& request) {
  try {
    return MakeWindow(request);
  } catch (const ENoDisplay&) {
    // Only the missing display is reworded; other exceptions pass through unchanged.
    throw std::runtime_error(NoDisplayMessage(Names));
  }
}

std::unique_ptr<IWindowHost> TDesktopPlatform::MakeWindow(const TSaverWindowRequest& request) {
  switch (request.Placement) {
    case TSaverPlacement::HostWindow:
      return std::make_unique<TX11Host>(request.HostWindow);
    case TSaverPlacement::StandAlone:
      return std::make_unique<TSdlWindow>(TSdlWindow::TKind::StandAlone, kAppTitle);
    // Leaves the switch for the shared return below, the only place where AllMonitors matters.
    case TSaverPlacement::FullScreen:
      break;
  }
  return std::make_unique<TSdlWindow>(
      request.AllMonitors ? TSdlWindow::TKind::EveryMonitor : TSdlWindow::TKind::FullScreen, kAppTitle);
}

std::unique_ptr<IForeignWindow> TDesktopPlatform::MakePreviewWindow(uint64_t id) {
  try {
    return std::make_unique<TX11Window>(id);
  } catch (const ENoDisplay&) {
    throw std::runtime_error(NoDisplayMessage(Names));
  }
}

std::unique_ptr<IPlayerAudio> TDesktopPlatform::MakeAudio() { return std::make_unique<TSdlPlayerAudio>(); }

int TDesktopPlatform::RunSettingsDialog(const std::string& exePath, std::optional<uint64_t>,
                                    const std::atomic<bool>* stop) {
  // The toolkit ends the process with a bare line of its own when the display does not open.
  if (!X11DisplayOpens()) {
    ReportError(NoDisplayMessage(Names));
    return 1;
  }
  return RunConfigDialog(exePath, stop);
}

void TDesktopPlatform::ReportError(const std::string& message) { ReportOnStandardError(message); }

}  // namespace lumi
