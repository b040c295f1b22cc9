#include "app/SaverRun.hpp"

#include <cstdio>
#include <exception>

namespace lumi {

int RunSaverForm(IWindowHost& host, TfmStndAlneScr& form, const std::atomic<bool>* stop) {
  host.Attach(form);
  form.Stop = stop;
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
  if (!form.StartError.empty()) std::fprintf(stderr, "lumiscape: %s\n", form.StartError.c_str());
  if (started) {
    host.Show();
    host.Run(stop);
  } else {
    form.FormClose();
  }
  form.FormDestroy();
  if (!form.LastError.empty()) {
    std::fprintf(stderr, "lumiscape: %s\n", form.LastError.c_str());
    code = 1;
  }
  return code;
}

}  // namespace lumi
