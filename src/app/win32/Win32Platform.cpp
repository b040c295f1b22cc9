/*
 * Supplies the player's windows, sound, dialog and error messages on Windows. Each Make method
 * builds a new object and hands its ownership to the caller, while window ids arrive as 64-bit
 * numbers and are turned into handles on the way. SetSceneFile's path is read when an error is
 * reported, so it must be set before then to appear in the box.
 */
#include "app/win32/Win32Platform.hpp"

#include <stdexcept>

#include "app/ErrorReport.hpp"
#include "bindings/win32/Win32ConfigDialog.hpp"
#include "bindings/win32/Win32ErrorBox.hpp"
#include "bindings/win32/Win32Preview.hpp"
#include "bindings/win32/Win32Sound.hpp"
#include "bindings/win32/Win32Window.hpp"

namespace lumi {

namespace {
// Going through uintptr_t first gives the number a pointer's width; a 32-bit build drops the upper
// half.
HWND WindowOfId(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }

class TWin32PlayerAudio final : public IPlayerAudio {
 public:
  ISoundBackend& Sound() override { return Effects; }
  IMusicPlayer& Music() override { return Track; }

 private:
  TWin32Sound Effects;
  TWin32Music Track;
};
}  // namespace

std::unique_ptr<IWindowHost> TWin32Platform::MakeSaverWindow(const TSaverWindowRequest& request) {
  switch (request.Placement) {
    case TSaverPlacement::HostWindow:
      throw std::logic_error("no hosted players on Windows");
    case TSaverPlacement::StandAlone:
      return std::make_unique<TWin32Window>(TWin32Window::TKind::StandAlone, kAppTitle);
    case TSaverPlacement::FullScreen:
      break;
  }
  // Only full screen reads AllMonitors; the stand-alone case has returned before this.
  return std::make_unique<TWin32Window>(
      request.AllMonitors ? TWin32Window::TKind::EveryMonitor : TWin32Window::TKind::FullScreen, kAppTitle);
}

std::unique_ptr<IForeignWindow> TWin32Platform::MakePreviewWindow(uint64_t id) {
  return std::make_unique<TWin32ForeignWindow>(WindowOfId(id));
}

std::unique_ptr<IPlayerAudio> TWin32Platform::MakeAudio() { return std::make_unique<TWin32PlayerAudio>(); }

int TWin32Platform::RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                                      const std::atomic<bool>* stop) {
  // A missing owner becomes a null handle, as does an id of 0.
  return RunConfigDialog(exePath, owner ? WindowOfId(*owner) : nullptr, stop);
}

void TWin32Platform::ReportError(const std::string& message) {
  ReportOnStandardError(message);
  win32::ShowErrorBox(kAppTitle, ErrorBoxText(SceneFile, message));
}

std::string ErrorBoxText(const std::string& sceneFile, const std::string& message) {
  std::string text = message;
  // Only ASCII a to z is raised, whatever the locale; "no scene" with "a.scr" gives "a.scr", a
  // blank line, then "No scene".
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return sceneFile.empty() ? text : sceneFile + "\n\n" + text;
}

}  // namespace lumi
