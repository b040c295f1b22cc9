// lumiscape-tool render: plays a scene deterministically (simulated clock, seeded generator, objects
// ticked by the driver) and writes each frame as the full-screen saver would show it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "ToolCommand.hpp"
#include "engine/uAnimEngine.hpp"
#include "objects/TObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Drawing.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Random.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
#include "engine/ScenePlayer.hpp"
#include "scene/uZRProject.hpp"

namespace lumi::tool {
namespace {

struct TRenderOptions {
  std::string File, OutDir;
  int32_t Frames = 0;
  bool HasSize = false;
  int32_t ScreenWidth = 0, ScreenHeight = 0;
  bool Stretch = true, Proportional = false;
  int32_t Speed = 100;
  uint64_t Seed = 1;
  uint32_t FrameMs = 32;
  int32_t Corner = -1;  // no clock
  TTimeOfDay Time{10, 10, 0};
};

TOptionTable RenderOptionTable(TRenderOptions& o) {
  auto number = [](const std::string& v, const char* what, int64_t lo, int64_t hi) {
    return ParseOptionNumber(v, what, lo, hi);
  };
  return TOptionTable({
      {{"--frames"}, "N", "number of frames to write",
       [&o, number](const std::string& v) { o.Frames = int32_t(number(v, "--frames", 1, 1000000)); }, true},
      {{"--out"}, "DIR", "folder for frame-0001.png onwards (created when missing)",
       [&o](const std::string& v) { o.OutDir = v; }, true},
      {{"--size"}, "WxH", "the screen the saver fills; without it the scene's own size, not fitted",
       [&o, number](const std::string& v) {
         const size_t x = v.find_first_of("xX");
         if (x == std::string::npos) throw EOptionError("--size must be WxH, not '" + v + "'");
         o.ScreenWidth = int32_t(number(v.substr(0, x), "--size width", 1, kMaxPictureSide));
         o.ScreenHeight = int32_t(number(v.substr(x + 1), "--size height", 1, kMaxPictureSide));
         if (!PictureSizeAllowed(o.ScreenWidth, o.ScreenHeight)) throw EOptionError("--size " + v + " is too large");
         o.HasSize = true;
       }},
      {{"--no-stretch"}, "", "keep the scene's size on the screen, centred", [&o](const std::string&) { o.Stretch = false; }},
      {{"--proportional"}, "", "fit keeping the aspect ratio (black bands)",
       [&o](const std::string&) { o.Proportional = true; }},
      {{"--speed"}, "P", "playback speed in percent (100)",
       [&o, number](const std::string& v) { o.Speed = int32_t(number(v, "--speed", 0, 10000)); }},
      {{"--seed"}, "S", "seed of the random generator (1): the same seed, the same frames",
       [&o, number](const std::string& v) { o.Seed = uint64_t(number(v, "--seed", 0, INT64_MAX)); }},
      {{"--frame-ms"}, "M", "simulated milliseconds between frames (32)",
       [&o, number](const std::string& v) { o.FrameMs = uint32_t(number(v, "--frame-ms", 1, 60000)); }},
      {{"--clock"}, "CORNER", "show the clock: 0 top left, 1 top right, 2 bottom left, 3 bottom right",
       [&o, number](const std::string& v) { o.Corner = int32_t(number(v, "--clock", 0, 3)); }},
      {{"--time"}, "HH:MM:SS", "the clock's time of day at the first frame (10:10:00)",
       [&o, number](const std::string& v) {
         if (v.size() != 8 || v[2] != ':' || v[5] != ':') throw EOptionError("--time must be HH:MM:SS, not '" + v + "'");
         o.Time.Hour = int(number(v.substr(0, 2), "--time hour", 0, 23));
         o.Time.Minute = int(number(v.substr(3, 2), "--time minutes", 0, 59));
         o.Time.Second = int(number(v.substr(6, 2), "--time seconds", 0, 59));
       }},
  });
}

TRenderOptions ParseOptions(const std::vector<std::string>& args) {
  TRenderOptions o;
  const std::vector<std::string> files = RenderOptionTable(o).Parse(args);
  if (files.empty()) throw EOptionError("no scene file given");
  if (files.size() > 1) throw EOptionError("unexpected argument '" + files[1] + "'");
  o.File = files[0];
  return o;
}

std::string Usage() {
  TRenderOptions o;
  return "FILE " + RenderOptionTable(o).Synopsis();
}

struct TClockInstall {
  explicit TClockInstall(IClock* c) { SetClock(c); }
  ~TClockInstall() { SetClock(nullptr); }
};

int RunRender(const std::vector<std::string>& args) {
  TRenderOptions o;
  try {
    o = ParseOptions(args);
  } catch (const EOptionError& e) {
    std::fprintf(stderr, "lumiscape-tool render: %s\nusage: lumiscape-tool render %s\n", e.what(), Usage().c_str());
    return 2;
  }
  if (!FileExists(o.File)) {
    std::fprintf(stderr, "lumiscape-tool render: cannot read %s\n", o.File.c_str());
    return 2;
  }
  o.OutDir = PrepareOutputFolder(o.OutDir);

  // Everything that reads the clock or the generator sees the simulated ones from here on.
  TSimulatedClock sim(0, o.Time);
  TClockInstall installed(&sim);
  SeedRandom(o.Seed);

  std::unique_ptr<TTempFolder> folder;  // the unpacked scene, removed when the render ends
  std::string projectPath = o.File;
  if (!IsProjectFile(o.File)) {
    int64_t offset = 0;
    int32_t count = 0;
    if (!FindResourceBlock(o.File, offset, count)) {
      std::fprintf(stderr, "lumiscape-tool render: %s is neither a project file nor carries a container\n",
                   o.File.c_str());
      return 2;
    }
    folder = std::make_unique<TTempFolder>("lumiscape-render");
    TUnpackedScene unpacked = UnpackSceneTo(o.File, folder->Folder);
    folder->Files = unpacked.ResourcePaths;
    if (unpacked.ProjectPath.empty()) throw std::runtime_error(o.File + ": the container holds no project");
    projectPath = unpacked.ProjectPath;
  }
  TScenePlayer scene;
  if (!scene.Load(projectPath, folder ? folder->Folder : std::string()))
    throw std::runtime_error(o.File + ": the project does not load: " + scene.Project->LastError);
  TProject& project = *scene.Project;
  project.Objects.SetManualTicking(true);
  // Without a screen size the frames keep the scene's own size.
  const TPlayOptions play{o.HasSize && o.Stretch, o.Proportional, o.Speed, o.Corner >= 0,
                          uint8_t(o.Corner >= 0 ? o.Corner : 1)};
  scene.Start(play, o.ScreenWidth, o.ScreenHeight);
  if (!scene.Engine) throw std::runtime_error("the scene has no picture to render");
  TAnimEngine& engine = *scene.Engine;
  TObjectDriver driver(project.Objects, sim);

  // As the full-screen window paints: black around the picture where it does not fill the screen.
  TBitmap32 screen;
  TScreenPoint at;
  if (o.HasSize) {
    screen.SetSize(o.ScreenWidth, o.ScreenHeight, 0xFF000000u);
    at = scene.Place(o.ScreenWidth, o.ScreenHeight);
  }
  for (int32_t i = 1; i <= o.Frames; ++i) {
    driver.Advance(o.FrameMs);
    engine.RenderFrame();
    const TBitmap32& frame = engine.OutputBitmap();
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", int(i));
    const std::string path = o.OutDir + name;
    const TBitmap32* picture = &frame;
    if (o.HasSize) {
      CopyRect(screen, at.X, at.Y, frame, 0, 0, frame.Width, frame.Height);
      picture = &screen;
    }
    if (picture->Empty()) throw std::runtime_error("the scene has no picture to render");
    if (!WritePngFile(path, *picture)) throw std::runtime_error("cannot write " + path);
  }
  std::printf("%d frames written to %s\n", int(o.Frames), o.OutDir.c_str());
  return 0;
}

std::string Help() {
  TRenderOptions o;
  return RenderOptionTable(o).Help();
}

TToolCommandRegistrar reg{{"render", &Usage, &Help, &RunRender}};

}  // namespace
}  // namespace lumi::tool
