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
#include "engine/uResizer.hpp"
#include "objects/TObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/Drawing.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Random.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
#include "scene/uZRProject.hpp"

namespace lumi::tool {
namespace {

constexpr const char* kUsage =
    "FILE --frames N --out DIR [--size WxH] [--no-stretch] [--proportional] [--speed P] [--seed S] "
    "[--frame-ms M] [--clock CORNER] [--time HH:MM:SS]";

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

[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }

int64_t ParseNumber(const std::string& text, const char* what, int64_t lo, int64_t hi) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    Fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
         ", not '" + text + "'");
  }
  return v;
}

TRenderOptions ParseOptions(const std::vector<std::string>& args) {
  TRenderOptions o;
  bool framesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(a + " needs a value");
      return args[++i];
    };
    if (a == "--frames") {
      o.Frames = int32_t(ParseNumber(value(), "--frames", 1, 1000000));
      framesGiven = true;
    } else if (a == "--out") {
      o.OutDir = value();
    } else if (a == "--size") {
      const std::string& v = value();
      const size_t x = v.find_first_of("xX");
      if (x == std::string::npos) Fail("--size must be WxH, not '" + v + "'");
      o.ScreenWidth = int32_t(ParseNumber(v.substr(0, x), "--size width", 1, kMaxPictureSide));
      o.ScreenHeight = int32_t(ParseNumber(v.substr(x + 1), "--size height", 1, kMaxPictureSide));
      if (!PictureSizeAllowed(o.ScreenWidth, o.ScreenHeight)) Fail("--size " + v + " is too large");
      o.HasSize = true;
    } else if (a == "--no-stretch") {
      o.Stretch = false;
    } else if (a == "--proportional") {
      o.Proportional = true;
    } else if (a == "--speed") {
      o.Speed = int32_t(ParseNumber(value(), "--speed", 0, 10000));
    } else if (a == "--seed") {
      o.Seed = uint64_t(ParseNumber(value(), "--seed", 0, INT64_MAX));
    } else if (a == "--frame-ms") {
      o.FrameMs = uint32_t(ParseNumber(value(), "--frame-ms", 1, 60000));
    } else if (a == "--clock") {
      o.Corner = int32_t(ParseNumber(value(), "--clock", 0, 3));
    } else if (a == "--time") {
      const std::string& v = value();
      if (v.size() != 8 || v[2] != ':' || v[5] != ':') Fail("--time must be HH:MM:SS, not '" + v + "'");
      o.Time.Hour = int(ParseNumber(v.substr(0, 2), "--time hour", 0, 23));
      o.Time.Minute = int(ParseNumber(v.substr(3, 2), "--time minutes", 0, 59));
      o.Time.Second = int(ParseNumber(v.substr(6, 2), "--time seconds", 0, 59));
    } else if (o.File.empty() && !a.empty() && a[0] != '-') {
      o.File = a;
    } else {
      Fail("unexpected argument '" + a + "'");
    }
  }
  if (o.File.empty()) Fail("no scene file given");
  if (!framesGiven) Fail("--frames is required");
  if (o.OutDir.empty()) Fail("--out is required");
  return o;
}

struct TClockInstall {
  explicit TClockInstall(IClock* c) { SetClock(c); }
  ~TClockInstall() { SetClock(nullptr); }
};

int RunRender(const std::vector<std::string>& args) {
  TRenderOptions o;
  try {
    o = ParseOptions(args);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "lumiscape-tool render: %s\nusage: lumiscape-tool render %s\n", e.what(), kUsage);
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
  TProject project;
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
  if (!project.LoadFromFile(projectPath)) {
    throw std::runtime_error(o.File + ": the project does not load: " + project.LastError);
  }
  if (folder) project.RelocateMedia(folder->Folder);
  project.Objects.SetManualTicking(true);
  if (o.HasSize && o.Stretch) FitProjectToScreen(o.Proportional, project, o.ScreenWidth, o.ScreenHeight);
  project.SetSpeed(o.Speed);

  TAnimEngine engine;
  engine.ShowClock = o.Corner >= 0;
  if (engine.ShowClock) engine.Clock->Corner = uint8_t(o.Corner);
  engine.SetProject(&project);
  engine.Start();
  engine.SetWeather(project.Weather.Kind > 0);
  TObjectDriver driver(project.Objects, sim);

  // As the full-screen window paints: centred unless the picture was stretched to fill.
  TBitmap32 screen;
  int32_t left = 0, top = 0;
  if (o.HasSize) {
    screen.SetSize(o.ScreenWidth, o.ScreenHeight, 0xFF000000u);
    if (!o.Stretch || o.Proportional) {
      left = (o.ScreenWidth - project.Background.Width) / 2;
      top = (o.ScreenHeight - project.Background.Height) / 2;
    }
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
      CopyRect(screen, left, top, frame, 0, 0, frame.Width, frame.Height);
      picture = &screen;
    }
    if (picture->Empty()) throw std::runtime_error("the scene has no picture to render");
    if (!WritePngFile(path, *picture)) throw std::runtime_error("cannot write " + path);
  }
  std::printf("%d frames written to %s\n", int(o.Frames), o.OutDir.c_str());
  return 0;
}

TToolCommandRegistrar reg{{"render", kUsage, &RunRender}};

}  // namespace
}  // namespace lumi::tool
