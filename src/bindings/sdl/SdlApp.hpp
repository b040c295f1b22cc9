#pragma once
// Process-wide SDL settings, made before any SDL subsystem starts.

namespace lumi {

// Names the program for the sound server and leaves the stop signals to the program.
void PrepareSdl(const char* appName);

}  // namespace lumi
