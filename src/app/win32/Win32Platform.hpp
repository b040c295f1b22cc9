#pragma once
// The player's pieces on Windows: its own windows, the host's preview window, the settings dialog
// as Win32 controls, DirectSound effects and MCI music; messages in a message box that names the
// scene file (and on standard error, the console the program was started from, when there is
// one), except the host preview's, which go to standard error only.
#include <string>

#include "app/PlayerPlatform.hpp"

namespace lumi {

class TWin32Platform final : public IPlayerPlatform {
 public:
  // Windows' screen-saver host draws its previews through /P; it has no hosted players.
  bool CanHost() const override { return false; }
  // Full screen with AllMonitors: a window on every monitor, each a screen of the window. Throws
  // std::logic_error for a HostWindow placement, which CanHost rules out.
  std::unique_ptr<IWindowHost> MakeSaverWindow(const TSaverWindowRequest& request) override;
  std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) override;
  std::unique_ptr<IPlayerAudio> MakeAudio() override;
  int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                        const std::atomic<bool>* stop) override;
  void ReportError(const std::string& message) override;

  // The scene file the messages are about: the program's own, or the one --scene names.
  void SetSceneFile(std::string path) { SceneFile = std::move(path); }

 private:
  std::string SceneFile;
};

// The text of an error box: the scene file on the first line, the message below it, starting
// with a capital.
std::string ErrorBoxText(const std::string& sceneFile, const std::string& message);

}  // namespace lumi
