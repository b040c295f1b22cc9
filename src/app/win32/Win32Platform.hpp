#pragma once
// The player's pieces on Windows: its own windows, the host's preview window, the settings dialog
// as Win32 controls, DirectSound effects and MCI music, messages on standard error (the console
// the program was started from, when there is one).
#include "app/PlayerPlatform.hpp"

namespace lumi {

class TWin32Platform final : public IPlayerPlatform {
 public:
  // Windows' screen-saver host draws its previews through /P; it has no hosted players.
  bool CanHost() const override { return false; }
  // Throws std::logic_error for a HostWindow placement, which CanHost rules out.
  std::unique_ptr<IWindowHost> MakeSaverWindow(TSaverPlacement placement, uint64_t hostWindow) override;
  std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) override;
  std::unique_ptr<IPlayerAudio> MakeAudio() override;
  int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                        const std::atomic<bool>* stop) override;
  void ReportError(const std::string& message) override;
};

}  // namespace lumi
