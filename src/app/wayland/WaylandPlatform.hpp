#pragma once
// The player's pieces in a Wayland session: the full-screen saver as layer surfaces on every
// output; the stand-alone player and the sound on SDL (a native Wayland window), the settings
// dialog on FLTK through XWayland, as on an X11 desktop.
#include "app/PlayerPlatform.hpp"
#include "app/linux/DesktopPlatform.hpp"

namespace lumi {

class TWaylandPlatform final : public IPlayerPlatform {
 public:
  // `desktop` makes what is the same on both window systems.
  explicit TWaylandPlatform(IPlayerPlatform& desktop) : Desktop(desktop) {}

  // A screen-saver host's window is an X11 window: XScreenSaver starts its players on X11.
  bool CanHost() const override { return false; }
  // Full screen: one layer surface per output (every output shows the scene); a compositor
  // without layer-shell gets a full-screen SDL window instead, with the reason on standard
  // error, which keeps the request's monitors.
  std::unique_ptr<IWindowHost> MakeSaverWindow(const TSaverWindowRequest& request) override;
  // Through XWayland when there is an X11 display; else refused (Wayland has no foreign windows).
  std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) override;
  std::unique_ptr<IPlayerAudio> MakeAudio() override { return Desktop.MakeAudio(); }
  // Through XWayland when there is an X11 display; else a message saying so.
  int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                        const std::atomic<bool>* stop) override;
  void ReportError(const std::string& message) override { Desktop.ReportError(message); }

 private:
  IPlayerPlatform& Desktop;
};

}  // namespace lumi
