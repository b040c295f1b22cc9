#include "app/LastResort.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/SaverRun.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

namespace {
// The form of the run in progress, for the exit clean-up, which takes no argument.
std::atomic<TfmStndAlneScr*> gRunningForm{nullptr};

void RemoveSceneFilesAtExit() {
  if (TfmStndAlneScr* form = gRunningForm.load()) form->RemoveSceneFiles();
}
}  // namespace

TLastResort::TLastResort(const std::atomic<bool>& stop, IClock& clock, std::function<void()> end)
    : Stop(stop),
      End(end ? std::move(end) : [] { std::_Exit(1); }),
      Watchdog(stop, kStopGraceMs, [this] { EndAfterUnansweredStop(); }, clock) {
  static const bool registered = std::atexit(&RemoveSceneFilesAtExit) == 0;
  (void)registered;
}

int TLastResort::RunForm(IWindowHost& host, TfmStndAlneScr& form, const TErrorReport& report) {
  form.SceneFolderChosen = [this](const std::string& folder) { RememberSceneFolder(folder); };
  // Forgotten however the run ends: an exception escaping it must not leave the exit clean-up a
  // form that is gone.
  struct TForget {
    ~TForget() { gRunningForm = nullptr; }
  } forget;
  gRunningForm = &form;
  return RunSaverForm(host, form, &Stop, report);
}

void TLastResort::RememberSceneFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(FolderLock);
  SceneFolder = folder;
}

void TLastResort::EndAfterUnansweredStop() {
  std::string folder;
  {
    std::lock_guard<std::mutex> g(FolderLock);
    folder = SceneFolder;
  }
  if (!folder.empty()) RemoveFlatFolder(folder);
  // Straight to standard error: the main thread, which any other way of telling the user needs,
  // is the one that is stuck.
  std::fputs("lumiscape: stopped while busy; the scene folder was removed\n", stderr);
  End();
}

}  // namespace lumi
