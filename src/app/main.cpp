// lumiscape: the player. Reads its own options, picks the one mode of this start, keeps a single
// instance and runs the mode.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/ModeDispatch.hpp"
#include "app/PlayerOptions.hpp"
#include "app/PreviewMode.hpp"
#include "app/ProgramPath.hpp"
#include "app/SaverRun.hpp"
#include "bindings/fltk/FltkConfigDialog.hpp"
#include "bindings/sdl/SdlApp.hpp"
#include "bindings/sdl/SdlSound.hpp"
#include "bindings/sdl/SdlWindow.hpp"
#include "bindings/x11/X11Host.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/os/InstanceLock.hpp"
#include "platform/os/StopSignals.hpp"
#include "platform/StopWatchdog.hpp"
#include "saver/FStndAlneScr.hpp"
#include "settings/uSettings.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

namespace lumi {
namespace {

constexpr char kAppTitle[] = "Lumiscape Screensaver";

// The running saver window, for the last-resort clean-up below.
TfmStndAlneScr* gRunningForm = nullptr;

// A stop request the main thread leaves unanswered this long (a long load, a long frame) ends the
// program from the watchdog's thread.
constexpr uint32_t kStopGraceMs = 2000;
// The scene folder of this run, told by the window before anything is written into it.
std::mutex gSceneFolderLock;
std::string gSceneFolder;

void RememberSceneFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(gSceneFolderLock);
  gSceneFolder = folder;
}

// The watchdog's last words: the scene folder goes (its files were all written by this run, into
// a private folder), then the process, without running the main thread's clean-up it is stuck
// before.
void EndAfterUnansweredStop() {
  std::string folder;
  {
    std::lock_guard<std::mutex> g(gSceneFolderLock);
    folder = gSceneFolder;
  }
  if (!folder.empty()) RemoveFlatFolder(folder);
  std::fputs("lumiscape: stopped while busy; the scene folder was removed\n", stderr);
  std::_Exit(1);
}
// Xlib ends the process with exit() when the X connection breaks (the server went away at
// logout): the unpacked scene must not stay behind.
void RemoveSceneFilesAtExit() {
  if (gRunningForm) gRunningForm->RemoveSceneFiles();
}

// The saver window's run, with this program's last-resort clean-up told of the form and its
// scene folder.
int RunForm(IWindowHost& host, TfmStndAlneScr& form) {
  gRunningForm = &form;
  form.SceneFolderChosen = &RememberSceneFolder;
  const int code = RunSaverForm(host, form, &StopRequested());
  gRunningForm = nullptr;
  return code;
}

int RunSaver(const std::string& exePath, const std::string& containerPath, const TPlayerOptions& opts) {
  PrepareSdl(kAppTitle);
  TSdlAudioDevice audio;
  TSdlSound sound(audio);
  TSdlMusic music(audio);
  TUserSettings settings = ReadUserSettings(SettingsFileName(exePath));
  opts.Settings.ApplyTo(settings);
  try {
    if (opts.Hosted()) {
      TX11Host host(opts.HostWindow ? *opts.HostWindow : 0);
      TfmStndAlneScr form(exePath, settings, host, sound, music, TSaverPlacement::HostWindow);
      form.ContainerFile = containerPath;
      return RunForm(host, form);
    }
    // The window follows the file's name, as the form does: /S on an ".exe" file is the
    // stand-alone player too.
    const TSaverPlacement placement = OwnWindowPlacement(exePath);
    TSdlWindow window(placement == TSaverPlacement::StandAlone ? TSdlWindow::TKind::StandAlone
                                                               : TSdlWindow::TKind::FullScreen,
                      kAppTitle);
    TfmStndAlneScr form(exePath, settings, window, sound, music, placement);
    form.ContainerFile = containerPath;
    return RunForm(window, form);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: %s\n", e.what());
    return 1;
  }
}

// /P: `handleText` is the host window's id (decimal, or 0x hex). 1 when it is no window id or the
// display cannot be opened.
int RunPreview(const std::string& exePath, const std::string& handleText) {
  const auto id = ParseWindowId(handleText);
  if (!id) {
    std::fprintf(stderr, "lumiscape: '%s' is not a valid window handle\n", handleText.c_str());
    return 1;
  }
  try {
    TX11Window window(*id);
    return PreviewMode(exePath, window, &StopRequested());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: %s\n", e.what());
    return 1;
  }
}

int Main(int argc, char** argv) {
  InstallStopSignals();
  TStopWatchdog watchdog(StopRequested(), kStopGraceMs, &EndAfterUnansweredStop);
  std::atexit(&RemoveSceneFilesAtExit);
  std::vector<std::string> args(argv + 1, argv + argc);
  const TPlayerOptions opts = ParsePlayerOptions(args, std::getenv("XSCREENSAVER_WINDOW"));
  if (const std::optional<int> code = AnswerWithoutMode(opts, LUMI_VERSION)) return *code;
  // The name rules go by the path the program was started by (a link keeps its name); the scene
  // is read from the program's real file. --scene FILE stands in for both.
  const std::string selfFile = SelfExePath();
  const std::string exePath = opts.SceneFile.empty()
                                  ? ProgramPathFromArgv0(argc > 0 ? argv[0] : "", std::getenv("PATH"), selfFile)
                                  : opts.SceneFile;
  const std::string containerPath = opts.SceneFile.empty() ? selfFile : opts.SceneFile;
  // A hosted player shows black over a scene it cannot read until its host stops it.
  if (!opts.SceneFile.empty() && !FileExists(exePath) && !opts.Hosted()) {
    std::fprintf(stderr, "lumiscape: cannot read the scene file %s\n", exePath.c_str());
    return 2;
  }

  const TPlayerMode mode = opts.Hosted() ? TPlayerMode::FullScreen : DispatchMode(opts.DispatchArgs, exePath);
  // No saver password exists on Linux; this mode runs before the instance check on purpose.
  if (mode == TPlayerMode::Password || mode == TPlayerMode::None) return 0;

  // XScreenSaver runs one hosted player per monitor at once: those take no lock.
  std::optional<TInstanceLock> lock;
  if (!opts.Hosted()) {
    lock.emplace();
    if (lock->State() == TInstanceLock::TState::Busy) return 0;
  }

  switch (mode) {
    case TPlayerMode::Preview:
      return RunPreview(containerPath, opts.DispatchArgs.size() > 1 ? opts.DispatchArgs[1] : std::string());
    case TPlayerMode::Config:
      // /C:<handle> names a parent window on Windows; an X11 dialog has none to attach to.
      return RunConfigDialog(exePath, &StopRequested());
    default:
      return RunSaver(exePath, containerPath, opts);
  }
}

}  // namespace
}  // namespace lumi

int main(int argc, char** argv) { return lumi::Main(argc, argv); }
