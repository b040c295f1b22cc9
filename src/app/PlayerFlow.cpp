#include "app/PlayerFlow.hpp"

#include <exception>
#include <memory>
#include <optional>

#include "app/LastResort.hpp"
#include "app/ModeDispatch.hpp"
#include "app/PreviewMode.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/os/InstanceLock.hpp"
#include "platform/os/StopSignals.hpp"
#include "scene/uProjectExtractor.hpp"
#include "settings/UserSettings.hpp"

namespace lumi {

namespace {

// The files a start goes by: `Exe` for the name rules, `Container` for the scene. --scene FILE
// stands in for both.
struct TScenePaths {
  std::string Exe;
  std::string Container;
};

// /P: one still picture in the host's window, named by `handleText`.
int RunPreview(IPlayerPlatform& platform, const std::string& containerPath, const std::string& handleText,
               const std::atomic<bool>& stop) {
  const auto id = ParseWindowId(handleText);
  if (!id) {
    platform.ReportPreviewError("'" + handleText + "' is not a valid window handle");
    return 1;
  }
  try {
    const std::unique_ptr<IForeignWindow> window = platform.MakePreviewWindow(*id);
    return PreviewMode(containerPath, *window, &stop);
  } catch (const std::exception& e) {
    platform.ReportPreviewError(e.what());
    return 1;
  }
}

// The saver window: full screen, stand-alone, or inside a host's window.
int RunSaver(IPlayerPlatform& platform, TLastResort& lastResort, const TScenePaths& paths, const TPlayerOptions& opts) {
  TUserSettings settings = ReadUserSettings(SettingsFileName(paths.Exe));
  opts.Settings.ApplyTo(settings);
  // Decided once, for the window and the form alike: the window follows the file's name as the
  // form does, so /S on an ".exe" file is the stand-alone player too.
  const TSaverPlacement placement = opts.Hosted() ? TSaverPlacement::HostWindow : OwnWindowPlacement(paths.Exe);
  try {
    const std::unique_ptr<IPlayerAudio> audio = platform.MakeAudio();
    // Only the saver's own full-screen window spans the monitors: a host runs one player per
    // monitor itself, and the stand-alone player is one window.
    const TSaverWindowRequest request{placement, opts.HostWindow.value_or(0),
                                      placement == TSaverPlacement::FullScreen && settings.AllMonitors};
    const std::unique_ptr<IWindowHost> window = platform.MakeSaverWindow(request);
    // The scene plays by the program's clock: the system's, or the one a test installed.
    TfmStndAlneScr form(paths.Exe, settings, *window, audio->Sound(), audio->Music(), placement, Clock());
    form.ContainerFile = paths.Container;
    form.ReportError = [&platform](const std::string& message) { platform.ReportPlayError(message); };
    return lastResort.RunForm(*window, form, [&](const std::string& message) { platform.ReportError(message); });
  } catch (const std::exception& e) {
    platform.ReportError(e.what());
    return 1;
  }
}

// The player as built carries no scene: started on its own (a double click on it, `lumiscape`
// typed in a terminal) it has nothing to show and says how to get something.
bool IsBarePlayer(const std::string& selfFile) {
  int64_t offset = 0;
  int32_t count = 0;
  return !FindResourceBlock(selfFile, offset, count);
}

}  // namespace

const char kBarePlayerMessage[] =
    "This is the Lumiscape player without a scene.\n"
    "It plays a scene packed onto it, or a scene file named with --scene FILE.\n"
    "To make a scene: 'lumiscape-tool demo DIR' writes the demo scene's files into DIR, and "
    "'lumiscape-tool pack scene.ini -o My.scr' packs the scene that scene.ini describes onto this "
    "player as My.scr; the studio (lumiscape-studio) makes a scene from a photo.";

int RunPlayer(const TPlayerStart& start, const TPlatformChoice& choose) {
  const std::atomic<bool>* stop = start.Stop;
  if (!stop) {
    InstallStopSignals();
    stop = &StopRequested();
  }
  TLastResort lastResort(*stop, start.WatchdogClock ? *start.WatchdogClock : Clock(), start.EndProcess);

  const TPlayerOptions opts = ParsePlayerOptions(start.Args, start.ScreensaverWindowEnv);
  if (const std::optional<int> code = AnswerWithoutMode(opts, start.Version)) return *code;
  IPlayerPlatform* chosen = nullptr;
  try {
    chosen = &choose(opts);
  } catch (const std::exception& e) {
    ReportOnStandardError(e.what());
    return 1;
  }
  IPlayerPlatform& platform = *chosen;
  if (opts.Hosted() && !platform.CanHost()) {
    platform.ReportError("-root and -window-id are for X11 screen-saver hosts");
    return 2;
  }

  const TScenePaths paths{opts.SceneFile.empty() ? start.ProgramFile : opts.SceneFile,
                          opts.SceneFile.empty() ? start.SelfFile : opts.SceneFile};
  const TPlayerMode mode = opts.Hosted() ? TPlayerMode::FullScreen : DispatchMode(opts.DispatchArgs, paths.Exe);
  // A hosted player shows black over a scene it cannot read until its host stops it.
  if (!opts.SceneFile.empty() && !FileExists(paths.Exe) && !opts.Hosted()) {
    const std::string message = "cannot read the scene file " + paths.Exe;
    if (mode == TPlayerMode::Preview)
      platform.ReportPreviewError(message);
    else
      platform.ReportError(message);
    return 2;
  }

  // The saver password belongs to the Windows 9x family; there is none to change here. This mode
  // runs before the instance check on purpose.
  if (mode == TPlayerMode::Password || mode == TPlayerMode::None) return 0;

  // A host's player shows black until its host ends it; every other mode explains a bare player.
  if (opts.SceneFile.empty() && !opts.Hosted() && IsBarePlayer(paths.Container)) {
    if (mode == TPlayerMode::Preview)
      platform.ReportPreviewError(kBarePlayerMessage);
    else
      platform.ReportError(kBarePlayerMessage);
    return 1;
  }

  // A screen-saver host runs one hosted player per monitor at once: those take no lock.
  std::optional<TInstanceLock> lock;
  if (!opts.Hosted()) {
    lock.emplace(start.LockFolder);
    if (lock->State() == TInstanceLock::TState::Busy) return 0;
  }

  switch (mode) {
    case TPlayerMode::Preview:
      return RunPreview(platform, paths.Container, DispatchHandle(opts.DispatchArgs), *stop);
    case TPlayerMode::Config:
      return platform.RunSettingsDialog(paths.Exe, ParseWindowId(DispatchHandle(opts.DispatchArgs)), stop);
    default:
      return RunSaver(platform, lastResort, paths, opts);
  }
}

int RunPlayer(const TPlayerStart& start, IPlayerPlatform& platform) {
  return RunPlayer(start, [&](const TPlayerOptions&) -> IPlayerPlatform& { return platform; });
}

}  // namespace lumi
