#pragma once
// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP on POSIX; console and
// session-end events elsewhere), turned into a flag the event loops poll.
#include <atomic>

namespace lumi {

// Installs the handlers once; interrupted file reads and writes carry on, and the flag is set.
// A write to a closed pipe or socket fails instead of ending the process (POSIX).
void InstallStopSignals();
// Set once the system asked the program to end.
const std::atomic<bool>& StopRequested();

}  // namespace lumi
