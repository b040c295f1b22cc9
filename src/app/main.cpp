// lumiscape: the player. Reads its own options, picks the one mode of this start, keeps a single
// instance and runs the mode.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/os/InstanceLock.hpp"
#include "platform/os/StopSignals.hpp"
#include "app/ModeDispatch.hpp"
#include "app/PlayerOptions.hpp"
#include "app/PreviewMode.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "bindings/sdl/SdlApp.hpp"
#include "bindings/sdl/SdlSound.hpp"
#include "bindings/sdl/SdlWindow.hpp"
#include "bindings/x11/X11Host.hpp"
#include "saver/FStndAlneScr.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

namespace lumi {
namespace {

constexpr char kAppTitle[] = "Lumiscape Screensaver";

// The running saver window, for the last-resort clean-up below.
TfmStndAlneScr* gRunningForm = nullptr;
// Xlib ends the process with exit() when the X connection breaks (the server went away at
// logout): the unpacked scene must not stay behind.
void RemoveSceneFilesAtExit() {
  if (gRunningForm) gRunningForm->RemoveSceneFiles();
}

// Runs the saver window in `host` until it closes. Exit code 0, or 1 when the start failed or
// the scene folder could not be removed.
template <class THost>
int RunForm(THost& host, TfmStndAlneScr& form, void (*show)(THost&)) {
  host.Attach(form);
  gRunningForm = &form;
  form.FormCreate();
  int code = 0;
  bool started = true;
  try {
    form.FormShow();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: cannot start the scene: %s\n", e.what());
    started = false;
    code = 1;
  }
  if (started) {
    show(host);
    host.Run(&StopRequested());
  } else {
    form.FormClose();
  }
  form.FormDestroy();
  gRunningForm = nullptr;
  if (!form.LastError.empty()) {
    std::fprintf(stderr, "lumiscape: %s\n", form.LastError.c_str());
    code = 1;
  }
  return code;
}

int RunSaver(const std::string& exePath, const TPlayerOptions& opts, TPlayerMode mode) {
  PrepareSdl(kAppTitle);
  TSdlAudioDevice audio;
  TSdlSound sound(audio);
  TSdlMusic music(audio);
  try {
    if (opts.Hosted()) {
      TX11Host host(opts.HostWindow ? *opts.HostWindow : 0);
      TfmStndAlneScr form(exePath, host, sound, music, TSaverPlacement::HostWindow);
      return RunForm<TX11Host>(host, form, [](TX11Host&) {});
    }
    // The window follows the file's name, as the form does: /S on an ".exe" file is the
    // stand-alone player too.
    (void)mode;
    const bool standAlone = IsStandAloneName(exePath);
    TSdlWindow window(standAlone ? TSdlWindow::TKind::StandAlone : TSdlWindow::TKind::FullScreen, kAppTitle);
    TfmStndAlneScr form(exePath, window, sound, music);
    return RunForm<TSdlWindow>(window, form, [](TSdlWindow& w) { w.Show(); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: %s\n", e.what());
    return 1;
  }
}

int Main(int argc, char** argv) {
  InstallStopSignals();
  std::atexit(&RemoveSceneFilesAtExit);
  std::vector<std::string> args(argv + 1, argv + argc);
  const TPlayerOptions opts = ParsePlayerOptions(args, std::getenv("XSCREENSAVER_WINDOW"));
  if (!opts.Error.empty()) {
    std::fprintf(stderr, "lumiscape: %s\nTry 'lumiscape --help'.\n", opts.Error.c_str());
    return 2;
  }
  if (opts.Help) {
    std::fputs(PlayerUsage("lumiscape").c_str(), stdout);
    return 0;
  }
  if (opts.Version) {
    std::printf("lumiscape %s\n", LUMI_VERSION);
    return 0;
  }
  const std::string exePath = opts.SceneFile.empty() ? SelfExePath() : opts.SceneFile;
  if (!opts.SceneFile.empty() && !FileExists(exePath)) {
    std::fprintf(stderr, "lumiscape: cannot read the scene file %s\n", exePath.c_str());
    return 2;
  }

  const TPlayerMode mode = opts.Hosted() ? TPlayerMode::FullScreen : DispatchMode(opts.DispatchArgs, exePath);
  // No saver password exists on Linux; this mode runs before the instance check on purpose.
  if (mode == TPlayerMode::Password || mode == TPlayerMode::None) return 0;

  TInstanceLock lock;
  if (lock.State() == TInstanceLock::TState::Busy) return 0;

  switch (mode) {
    case TPlayerMode::Preview:
      return PreviewMode(exePath, opts.DispatchArgs.size() > 1 ? opts.DispatchArgs[1] : std::string(), &StopRequested());
    case TPlayerMode::Config:
      std::fprintf(stderr, "lumiscape: the settings dialog is not available yet\n");
      return 0;
    default:
      return RunSaver(exePath, opts, mode);
  }
}

}  // namespace
}  // namespace lumi

int main(int argc, char** argv) { return lumi::Main(argc, argv); }
