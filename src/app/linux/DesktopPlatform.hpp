#pragma once
// The player's pieces on a Linux desktop: its own windows and its sound on SDL, the windows of a
// screen-saver host and of the preview through Xlib, the settings dialog on FLTK, messages on
// standard error. They serve an X11 session whole, and a Wayland session for all but the
// full-screen saver (TWaylandPlatform).
#include "app/PlayerPlatform.hpp"
#include "app/WindowSystemChoice.hpp"

namespace lumi {

class TDesktopPlatform final : public IPlayerPlatform {
 public:
  // Makes SDL's process-wide settings before any SDL subsystem starts; `videoDrivers` is SDL's
  // order of window systems for the player's own windows. `names` are the session's displays,
  // which a window or dialog that cannot be made names.
  explicit TDesktopPlatform(const char* videoDrivers = "x11", TDisplayNames names = {});

  bool CanHost() const override { return true; }
  // Full screen with AllMonitors: an SDL window on every display, each a screen of the window.
  std::unique_ptr<IWindowHost> MakeSaverWindow(const TSaverWindowRequest& request) override;
  std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) override;
  std::unique_ptr<IPlayerAudio> MakeAudio() override;
  // An X11 dialog has no owner window to attach to: `owner` is ignored.
  int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                        const std::atomic<bool>* stop) override;
  void ReportError(const std::string& message) override;

 private:
  std::unique_ptr<IWindowHost> MakeWindow(const TSaverWindowRequest& request);
  TDisplayNames Names;
};

}  // namespace lumi
