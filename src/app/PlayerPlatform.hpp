#pragma once
// The platform pieces the player's flow runs a mode with: one set per window system (X11 with
// SDL and FLTK, Win32, ...), chosen at start. The flow decides what runs; the pieces only make
// the system's windows, sound and dialog, and carry messages to the user.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ErrorReport.hpp"
#include "platform/IForeignWindow.hpp"
#include "platform/ISoundBackend.hpp"
#include "platform/IWindowHost.hpp"
#include "saver/FStndAlneScr.hpp"

namespace lumi {

// The title of the player's own windows.
inline constexpr char kAppTitle[] = "Lumiscape Screensaver";

// The sound effects and the music of one run; they may share a device, which lives as long as
// this object.
class IPlayerAudio {
 public:
  virtual ~IPlayerAudio() = default;
  virtual ISoundBackend& Sound() = 0;
  virtual IMusicPlayer& Music() = 0;
};

// What the saver window is made for.
struct TSaverWindowRequest {
  TSaverPlacement Placement = TSaverPlacement::FullScreen;
  uint64_t HostWindow = 0;  // a HostWindow placement's window; 0 is the root window
  // Full screen only: every monitor is a screen of the window and shows the scene; else the
  // window covers the primary monitor and the others are black.
  bool AllMonitors = false;
};

class IPlayerPlatform {
 public:
  virtual ~IPlayerPlatform() = default;

  // Whether a screen-saver host's window (-root, -window-id, $XSCREENSAVER_WINDOW) can be played
  // in; the flow refuses hosted starts where it cannot.
  virtual bool CanHost() const = 0;
  // The saver window, hidden, for the request's placement (the value the form is given too).
  // Throws std::runtime_error when there is no display or the window cannot be made.
  virtual std::unique_ptr<IWindowHost> MakeSaverWindow(const TSaverWindowRequest& request) = 0;
  // The host's preview window (/P) named by `id`. Throws std::runtime_error when the window
  // system cannot be reached.
  virtual std::unique_ptr<IForeignWindow> MakePreviewWindow(uint64_t id) = 0;
  // The sound effects and the music; without a sound device they run silent rather than fail.
  virtual std::unique_ptr<IPlayerAudio> MakeAudio() = 0;
  // The settings dialog of the scene in `exePath` (/C), run until it closes or `stop` is set.
  // `owner` is the window of the program that asked (/C:<id>), where the system has owners.
  // Returns the exit code.
  virtual int RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                                const std::atomic<bool>* stop) = 0;
  // Tells the user why a start cannot go on or the scene cannot play.
  virtual void ReportError(const std::string& message) = 0;
  // The same for the host's preview (/P): it runs inside the host's own settings window, which a
  // window of the player's (a message box) must never interrupt, so the message goes where
  // nobody has to answer it. Standard error unless the pieces know a quieter place.
  virtual void ReportPreviewError(const std::string& message) { ReportOnStandardError(message); }
  // A failure while the scene plays (a frame, the music): the play goes on, so nothing may wait
  // for an answer in front of it. Standard error unless the pieces know a quieter place.
  virtual void ReportPlayError(const std::string& message) { ReportOnStandardError(message); }
};

}  // namespace lumi
