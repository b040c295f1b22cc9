/*
 * Drives the form through its life in a fixed order and turns its error texts into reports and an
 * exit code.
 */
#include "app/SaverRun.hpp"

#include <exception>

namespace lumi {

int RunSaverForm(IWindowHost& host, TfmStndAlneScr& form, const std::atomic<bool>* stop,
                 const TErrorReport& report) {
  host.Attach(form);
  form.Stop = stop;
  if (!form.ReportError) form.ReportError = report;
  form.FormCreate();
  int code = 0;
  bool started = true;
  try {
    form.FormShow();
  } catch (const std::exception& e) {
    report(std::string("cannot start the scene: ") + e.what());
    started = false;
    code = 1;
  }
  // A start error alone leaves the exit code at 0.
  if (!form.StartError.empty()) report(form.StartError);
  if (started) {
    host.Show();
    host.Run(stop);
  } else {
    form.FormClose();
  }
  form.FormDestroy();
  // Read after FormDestroy so that errors set while tearing down count too.
  if (!form.LastError.empty()) {
    report(form.LastError);
    code = 1;
  }
  return code;
}

}  // namespace lumi
