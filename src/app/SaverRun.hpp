#pragma once
// The saver window's life on any system: the same order of calls and the same messages whichever
// window and event loop the entry point brings.
#include <atomic>

#include "app/ErrorReport.hpp"
#include "platform/IWindowHost.hpp"
#include "saver/FStndAlneScr.hpp"

namespace lumi {

// Attaches `form` to `host`, creates and shows it, runs the host's event loop until the window
// closes or `stop` is set, and destroys the form. A start that throws is reported through
// `report` and closes the form at once; the form's start and last errors are reported too, and
// so are failures during play unless the form already has a place for them (ReportError). `stop`
// also cuts a long unpacking short (the form is given it before it loads anything). Returns the
// exit code: 0, or 1 when the start failed or the scene files could not all be removed.
int RunSaverForm(IWindowHost& host, TfmStndAlneScr& form, const std::atomic<bool>* stop,
                 const TErrorReport& report = ReportOnStandardError);

}  // namespace lumi
