// lumiscape.exe / Name.scr: the player on Windows. Windows' screen-saver host starts it with /S
// (full screen), /P <HWND> (the still picture in its preview window), /C or /C:<HWND> (the
// settings dialog) and /A (the password change, which does nothing here); any other start of an
// .exe file is the stand-alone player.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/ModeDispatch.hpp"
#include "app/PlayerOptions.hpp"
#include "app/PreviewMode.hpp"
#include "app/SaverRun.hpp"
#include "bindings/win32/Win32ConfigDialog.hpp"
#include "bindings/win32/Win32Preview.hpp"
#include "bindings/win32/Win32Sound.hpp"
#include "bindings/win32/Win32Window.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/os/InstanceLock.hpp"
#include "platform/os/StopSignals.hpp"
#include "platform/os/win32/Wide.hpp"
#include "saver/FStndAlneScr.hpp"
#include "settings/uSettings.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif

namespace lumi {
namespace {

constexpr char kAppTitle[] = "Lumiscape Screensaver";

// A GUI program started from a console has no standard handles of its own: its messages go to
// that console. Handles it was given (redirections, a pipe) stay as they are.
void AttachParentConsole() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
}

int RunSaver(const std::string& exePath, const std::string& containerPath, const TPlayerOptions& opts) {
  TWin32Sound sound;
  TWin32Music music;
  TUserSettings settings = ReadUserSettings(SettingsFileName(exePath));
  opts.Settings.ApplyTo(settings);
  try {
    // The window follows the file's name, as the form does: /S on an ".exe" file is the
    // stand-alone player too.
    const TSaverPlacement placement = OwnWindowPlacement(exePath);
    TWin32Window window(placement == TSaverPlacement::StandAlone ? TWin32Window::TKind::StandAlone
                                                                 : TWin32Window::TKind::FullScreen,
                        kAppTitle);
    TfmStndAlneScr form(exePath, settings, window, sound, music, placement);
    form.ContainerFile = containerPath;
    return RunSaverForm(window, form, &StopRequested());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: %s\n", e.what());
    return 1;
  }
}

// The window handle after "/P" or "/C": attached with a colon ("/c:1234") or as the next
// argument ("/p 1234"). Empty when there is none.
std::string HandleArgument(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  if (args[0].size() > 3 && args[0][2] == ':') return args[0].substr(3);
  return args.size() > 1 ? args[1] : std::string();
}

int RunPreview(const std::string& exePath, const std::string& handleText) {
  const auto id = ParseWindowId(handleText);
  if (!id) {
    std::fprintf(stderr, "lumiscape: '%s' is not a valid window handle\n", handleText.c_str());
    return 1;
  }
  TWin32ForeignWindow window(reinterpret_cast<HWND>(static_cast<uintptr_t>(*id)));
  return PreviewMode(exePath, window, &StopRequested());
}

int Main(const std::vector<std::string>& args) {
  AttachParentConsole();
  InstallStopSignals();
  const TPlayerOptions opts = ParsePlayerOptions(args, nullptr);
  if (const std::optional<int> code = AnswerWithoutMode(opts, LUMI_VERSION)) return *code;
  if (opts.Hosted()) {
    std::fprintf(stderr, "lumiscape: -root and -window-id are for X11 screen-saver hosts\n");
    return 2;
  }
  const std::string selfFile = SelfExePath();
  const std::string exePath = opts.SceneFile.empty() ? selfFile : opts.SceneFile;
  if (!opts.SceneFile.empty() && !FileExists(exePath)) {
    std::fprintf(stderr, "lumiscape: cannot read the scene file %s\n", exePath.c_str());
    return 2;
  }

  const TPlayerMode mode = DispatchMode(opts.DispatchArgs, exePath);
  // The password change belongs to the Windows 9x family; it runs before the instance check.
  if (mode == TPlayerMode::Password || mode == TPlayerMode::None) return 0;

  // One running instance of any mode: the named semaphore.
  TInstanceLock lock;
  if (lock.State() == TInstanceLock::TState::Busy) return 0;

  switch (mode) {
    case TPlayerMode::Preview:
      return RunPreview(exePath, HandleArgument(opts.DispatchArgs));
    case TPlayerMode::Config: {
      HWND owner = nullptr;
      if (const auto id = ParseWindowId(HandleArgument(opts.DispatchArgs)))
        owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(*id));
      return RunConfigDialog(exePath, owner, &StopRequested());
    }
    default:
      return RunSaver(exePath, exePath, opts);
  }
}

// The arguments in UTF-8, without the program's own name.
std::vector<std::string> CommandArguments() {
  std::vector<std::string> args;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return args;
  for (int i = 1; i < n; ++i) args.push_back(win32::Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

}  // namespace
}  // namespace lumi

int main() { return lumi::Main(lumi::CommandArguments()); }
