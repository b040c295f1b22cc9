#pragma once
// The platform pieces of the flow's tests: every piece the flow asks for is written down; the
// saver window is the fixture's fake window, the preview window one that is already gone, the
// settings dialog closes at once.
#include <string>
#include <vector>

#include "app/PlayerPlatform.hpp"
#include "saver/SaverFixtures.hpp"

namespace lumi::test {

class TFakePlayerPlatform final : public IPlayerPlatform {
 public:
  TFakePlayerPlatform(TFakeWindow& window, TFakeSound& sound, TFakeMusic& music)
      : Window(window), Sound(sound), Music(music) {}

  bool Hosting = true;
  std::string WindowFailure;         // MakeSaverWindow throws it when set
  std::string PreviewWindowFailure;  // MakePreviewWindow throws it when set
  std::vector<std::string> Calls;   // "audio", "saver window: full screen", "preview window 4711", ...
  std::vector<std::string> Errors;         // what reached the user (a message box on Windows)
  std::vector<std::string> PreviewErrors;  // what the host's preview left on the quiet way

  bool CanHost() const override { return Hosting; }
  // Written down as "saver window: full screen", "...: stand-alone" or "...: host <id>", with
  // ", every monitor" when the request asks for it.
  std::unique_ptr<IWindowHost> MakeSaverWindow(const TSaverWindowRequest& request) override;
  std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) override;
  std::unique_ptr<IPlayerAudio> MakeAudio() override;
  int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                        const std::atomic<bool>* stop) override;
  void ReportError(const std::string& message) override { Errors.push_back(message); }
  void ReportPreviewError(const std::string& message) override { PreviewErrors.push_back(message); }

 private:
  TFakeWindow& Window;
  TFakeSound& Sound;
  TFakeMusic& Music;
};

}  // namespace lumi::test
