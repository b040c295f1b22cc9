/*
 * Supplies the player's pieces on an X11 desktop: SDL windows and sound, an X11 host window and
 * the FLTK dialog. The constructor prepares SDL before any window or audio object can be requested
 * from the platform. The Make methods return new objects owned by the caller, and errors go to
 * standard error alone.
 */
#include "app/x11/X11Platform.hpp"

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
  // Must stay declared before Effects and Track: members are built in this order and destroyed in
  // reverse, so the device outlives both of its users.
  TSdlAudioDevice Device;
  TSdlSound Effects{Device};
  TSdlMusic Track{Device};
};
}  // namespace

TX11Platform::TX11Platform(const char* videoDrivers) { PrepareSdl(kAppTitle, videoDrivers); }

std::unique_ptr<IWindowHost> TX11Platform::MakeSaverWindow(TSaverPlacement placement, uint64_t hostWindow) {
  // AllMonitors is off here, so FullScreen through this overload gives TKind::FullScreen, not
  // EveryMonitor.
  return MakeSaverWindow(TSaverWindowRequest{placement, hostWindow, false});
}

std::unique_ptr<IWindowHost> TX11Platform::MakeSaverWindow(const TSaverWindowRequest& request) {
  switch (request.Placement) {
    case TSaverPlacement::HostWindow:
      return std::make_unique<TX11Host>(request.HostWindow);
    case TSaverPlacement::StandAlone:
      return std::make_unique<TSdlWindow>(TSdlWindow::TKind::StandAlone, kAppTitle);
    case TSaverPlacement::FullScreen:
      break;
  }
  return std::make_unique<TSdlWindow>(
      request.AllMonitors ? TSdlWindow::TKind::EveryMonitor : TSdlWindow::TKind::FullScreen, kAppTitle);
}

std::unique_ptr<IForeignWindow> TX11Platform::MakePreviewWindow(uint64_t id) { return std::make_unique<TX11Window>(id); }

std::unique_ptr<IPlayerAudio> TX11Platform::MakeAudio() { return std::make_unique<TSdlPlayerAudio>(); }

// The owner id is left unnamed because it is ignored: the dialog opens without being told of an
// owner.
int TX11Platform::RunSettingsDialog(const std::string& exePath, std::optional<uint64_t>,
                                    const std::atomic<bool>* stop) {
  return RunConfigDialog(exePath, stop);
}

void TX11Platform::ReportError(const std::string& message) { ReportOnStandardError(message); }

}  // namespace lumi
