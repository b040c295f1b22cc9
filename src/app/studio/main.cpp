// lumiscape-studio [FILE] [-o DIR]: the scene editor. The options first, then the window.
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/fltk/studio/StudioWindow.hpp"
#include "platform/CommandLine.hpp"

#ifndef LUMI_VERSION
#define LUMI_VERSION "0"
#endif
#ifndef LUMI_BUILT_WINDOWS_PLAYER
#define LUMI_BUILT_WINDOWS_PLAYER ""
#endif

namespace {

// Filled by the handlers of the option table while it parses; an empty Out means that no save
// folder was given.
struct TStudioOptions {
  std::string Out;
  bool Help = false;
  bool Version = false;
};

// The handlers hold a reference to `o`, so it must outlive the returned table. Parsing writes
// through them; building the table just for its help texts changes nothing.
lumi::TOptionTable StudioOptionTable(TStudioOptions& o) {
  return lumi::TOptionTable({
      {{"-o", "--out"}, "DIR", "the folder Save writes the scene description to\n(without it, Save asks the first time)",
       [&o](const std::string& v) { o.Out = v; }},
      {{"--help", "-h"}, "", "show this text", [&o](const std::string&) { o.Help = true; }},
      {{"--version"}, "", "show the version", [&o](const std::string&) { o.Version = true; }},
  });
}

std::string Usage(TStudioOptions& o) { return "lumiscape-studio [FILE] " + StudioOptionTable(o).Synopsis(); }

}  // namespace

int main(int argc, char** argv) {
  TStudioOptions o;
  std::vector<std::string> files;
  try {
    // What Parse returns are the arguments that belong to no option, here the scene or photo to
    // open.
    files = StudioOptionTable(o).Parse(std::vector<std::string>(argv + 1, argv + argc));
    // Thrown inside the try so that it ends like a bad option: "a.jpg b.jpg" names 'b.jpg', prints
    // the usage and returns 2.
    if (files.size() > 1) throw lumi::EOptionError("unexpected argument '" + files[1] + "'");
  } catch (const lumi::EOptionError& e) {
    std::fprintf(stderr, "lumiscape-studio: %s\nusage: %s\n", e.what(), Usage(o).c_str());
    return 2;
  }
  // Looked at only after parsing succeeded, so a bad option wins over --help, and --help wins over
  // --version.
  if (o.Help) {
    std::printf("usage: %s\n\nMakes a screensaver scene from a photo: paint where the water is, tune the waves,\n"
                "weather and objects, save the description, export a packed scene.\nFILE is a photo (JPEG, PNG, BMP), "
                "a scene.ini or any file holding a scene.\n\n%s",
                Usage(o).c_str(), StudioOptionTable(o).Help().c_str());
    return 0;
  }
  if (o.Version) {
    std::printf("lumiscape-studio %s\n", LUMI_VERSION);
    return 0;
  }
  lumi::TStudioStart start;
  // Without an argument the studio starts with an empty file name.
  start.File = files.empty() ? std::string() : files[0];
  start.SaveFolder = o.Out;
  start.WindowsPlayer = LUMI_BUILT_WINDOWS_PLAYER;
  return lumi::RunStudio(start);
}
