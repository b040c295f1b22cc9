#pragma once
// Process-wide SDL settings, made before any SDL subsystem starts.

namespace lumi {

// Names the program for the sound server, leaves the stop signals to the program, and gives the
// order in which SDL tries window systems ("wayland,x11": a native Wayland window where a
// compositor runs, X11 elsewhere). SDL_VIDEODRIVER in the environment still wins.
void PrepareSdl(const char* appName, const char* videoDrivers);

}  // namespace lumi
