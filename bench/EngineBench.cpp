// Frame cost of the animation engine at 1920 x 1080, measured against a plain copy of one frame in
// the same run, plus the start-up cost of unpacking and loading a 10 MB scene. Prints one table;
// the ratios are the figures to quote, not the absolute times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ScenePlayer.hpp"
#include "engine/uAnimEngine.hpp"
#include "objects/ObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/Random.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
#include "scene/uZRProject.hpp"

namespace lumi::bench {
namespace {

// Times single calls to the engine's RenderFrame on scenes built in memory or unpacked from a
// file, and prints the results through its own reporter. The scene benchmarks step a simulated
// clock by 32 ms before each frame, so animation advances equally on fast and slow machines. The
// reporter gathers runs as they finish and waits until Finalize to work out ratios, because these
// need the BM_PlainCopy result of the same run. If a filter leaves that benchmark out, the ratio
// column stays blank and the wave block is not printed.
constexpr int32_t kWidth = 1920, kHeight = 1080;

// The benchmark's files, removed at exit.
TTempFolder& Scratch() {
  static TTempFolder scratch("lumiscape-bench");
  return scratch;
}

// Sky above, a darker ground below, with enough detail that no row repeats.
TBitmap32 Landscape(int32_t w, int32_t h) {
  TBitmap32 bmp(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The red term wraps at 256 through the mask, while green climbs from 0 to 254 because y
      // stays below h.
      const uint8_t r = uint8_t((x * 7 + y * 3) & 0xFF), g = uint8_t((y * 255) / h);
      // The remainder is at most 96, so blue stays between 104 and 200 and the cast never wraps.
      const uint8_t b = uint8_t(200 - (x + y) % 97);
      bmp.Pixel(x, y) = Color32(255, r, g, b);
    }
  return bmp;
}

// Writes an elliptical sprite that fades from opaque at the centre to clear at the rim, and
// returns its path for the object text. A failed write throws, so a scene is not measured with a
// sprite missing.
std::string SpriteFile(int index) {
  TBitmap32 sprite(96, 72);
  for (int32_t y = 0; y < 72; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      // Scales the offsets so the ellipse touching the edges has d = 1. The centre (48, 36) gives
      // alpha 255, (24, 36) gives d = 0.25 and alpha 191, and the corners exceed 1 and are clamped
      // to 0.
      const double dx = (x - 48) / 48.0, dy = (y - 36) / 36.0;
      const double d = dx * dx + dy * dy;
      const uint8_t a = d >= 1 ? 0 : uint8_t(255 * (1 - d));
      sprite.Pixel(x, y) = Color32(a, uint8_t(40 * index), 180, uint8_t(255 - x));
    }
  const std::string path = Scratch().Add("sprite" + std::to_string(index) + ".png");
  if (!WritePngFile(path, sprite, true)) throw std::runtime_error("cannot write " + path);
  return path;
}

// Each kind builds on the one before: Water adds a wave region to NoWater, and Full adds sprites,
// weather and the clock to Water.
enum class TSceneKind { NoWater, Water, Full };

// Owns the clock, project and engine of one synthetic scene. Sim is declared first because the
// engine is constructed from it.
struct TBenchScene {
  TSimulatedClock Sim{1000, TTimeOfDay{10, 10, 30}};
  std::unique_ptr<TProject> Project = std::make_unique<TProject>();
  std::unique_ptr<TAnimEngine> Engine = std::make_unique<TAnimEngine>(Sim, 1);

  explicit TBenchScene(TSceneKind kind) {
    TProject& p = *Project;
    p.Background = Landscape(kWidth, kHeight);
    p.WaveMap.SetSize(kWidth, kHeight, 0);
    p.DesignWidth = kWidth;
    p.DesignHeight = kHeight;
    for (auto& w : p.WaveParams) w = TWaveParam::Defaults();
    if (kind != TSceneKind::NoWater) {
      // Paints rows 540 to 1079 as region 1, whose settings are in slot 0 of WaveParams: regions
      // count from one, slots from zero.
      for (int32_t y = kHeight / 2; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) p.WaveMap.Pixel(x, y) = ColourOfRegionIndex(1);
      p.WaveParams[0].WaveType = 3;
      p.WaveParams[0].Reflection = 1;
    }
    if (kind == TSceneKind::Full) {
      std::string text;
      for (int i = 0; i < 5; ++i) {
        text += "[Obj" + std::to_string(i) + "]\r\nObjType=IMG\r\nFilename=" + SpriteFile(i) +
                "\r\nTransparent=1\r\nTransparentType=0\r\nOpacity=8\r\n";
      }
      p.Objects.LoadFromText(text);
      // The table's label for this scene quotes five sprites and 1000 flakes, so a change to these
      // numbers or to the loop above needs the same change in LabelOf.
      p.Weather = TWeatherParam{1, 1000, 10, 90, 10, 9};
      Engine->ShowClock = true;
      Engine->Clock->Corner = 3;
    }
    // The project is filled in completely before the engine receives its address, so scene setup
    // stays out of the timed loop.
    Engine->SetProject(&p);
    Engine->Start();
    Engine->SetWeather(p.Weather.Kind > 0);
  }
  ~TBenchScene() {
    // The engine was given a plain pointer to the project, so it has to go first.
    Engine.reset();
    Project.reset();
  }
};

// The scene is built before the loop and therefore not timed; an iteration is one clock step and
// one frame.
void RenderScene(benchmark::State& state, TSceneKind kind) {
  TBenchScene scene(kind);
  for (auto _ : state) {
    scene.Sim.Advance(32);
    scene.Engine->RenderFrame();
    // Together with ClobberMemory this makes the pixels count as used, so the compiler cannot drop
    // the work that produced them.
    benchmark::DoNotOptimize(scene.Engine->OutputBitmap().Row(0));
    benchmark::ClobberMemory();
  }
}

void BM_RenderNoWater(benchmark::State& state) { RenderScene(state, TSceneKind::NoWater); }
void BM_RenderWater(benchmark::State& state) { RenderScene(state, TSceneKind::Water); }
void BM_RenderFull(benchmark::State& state) { RenderScene(state, TSceneKind::Full); }

void BM_PlainCopy(benchmark::State& state) {
  TBitmap32 from = Landscape(kWidth, kHeight);
  TBitmap32 to(kWidth, kHeight);
  for (auto _ : state) {
    // Copies the whole frame in one call, 1920 x 1080 x 4 = 8,294,400 bytes, which relies on the
    // bitmap's rows lying back to back without padding.
    std::memcpy(to.Row(0), from.Row(0), size_t(from.Width()) * size_t(from.Height()) * sizeof(TColor32));
    benchmark::DoNotOptimize(to.Row(0));
    benchmark::ClobberMemory();
  }
}

// Lower half water with reflection, one wave type; plain or with sway, jitter and ripple.
void RenderWaveType(benchmark::State& state, int32_t type, bool all) {
  TSimulatedClock sim{1000, TTimeOfDay{10, 10, 30}};
  {
    TProject p;
    p.Background = Landscape(kWidth, kHeight);
    p.WaveMap.SetSize(kWidth, kHeight, 0);
    p.DesignWidth = kWidth;
    p.DesignHeight = kHeight;
    for (auto& w : p.WaveParams) w = TWaveParam::Defaults();
    for (int32_t y = kHeight / 2; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) p.WaveMap.Pixel(x, y) = ColourOfRegionIndex(1);
    TWaveParam& w = p.WaveParams[0];
    w.WaveType = type;
    w.Reflection = 1;
    // These three switch together, so the two runs of a wave type differ in nothing else.
    w.Sway = all ? 1 : 0;
    w.Jitter = all ? 3 : 0;
    w.Ripple = all ? 1 : 0;
    // Declared after the project, so it is destroyed before the project it points to.
    TAnimEngine engine(sim, 1);
    engine.SetProject(&p);
    engine.Start();
    for (auto _ : state) {
      sim.Advance(32);
      engine.RenderFrame();
      benchmark::DoNotOptimize(engine.OutputBitmap().Row(0));
      benchmark::ClobberMemory();
    }
  }
}

// The demo scene packed by bench/run (LUMI_BENCH_DEMO), played as the saver plays it on a
// 1920x1080 screen: stretched, objects driven by the simulated clock, snow.
struct TDemoScene {
  TSimulatedClock Sim{0, TTimeOfDay{10, 10, 0}};
  // Set when the scene had to be unpacked, and null for a bare project file. It is declared before
  // Player so that the unpacked files outlast the player.
  std::unique_ptr<TTempFolder> Folder;
  TScenePlayer Player{Sim, 1};
  // Callers must check this before calling Next, since Player.Engine may be null while it is
  // false; Error then holds the reason.
  bool Ready = false;
  std::string Error;

  TDemoScene() {
    const char* file = std::getenv("LUMI_BENCH_DEMO");
    if (!file || !*file) {
      Error = "LUMI_BENCH_DEMO names no packed demo scene (bench/run sets it)";
      return;
    }
    std::string project = file;
    std::string media;
    // A bare project file is loaded where it lies, with an empty media folder. Anything else is
    // treated as a container and unpacked first.
    if (!IsProjectFile(project)) {
      Folder = std::make_unique<TTempFolder>("lumiscape-bench-demo");
      TUnpackedScene unpacked = UnpackSceneTo(file, Folder->Folder);
      // Hands the unpacked paths to the temporary folder, which removes its listed files when it
      // is destroyed.
      Folder->Files = unpacked.ResourcePaths;
      project = unpacked.ProjectPath;
      media = Folder->Folder;
    }
    // An empty path means the unpacking yielded no project, and the test order keeps Load from
    // being called with it.
    if (project.empty() || !Player.Load(project, media)) {
      Error = std::string("cannot load ") + file;
      return;
    }
    Player.Start(TPlayOptions{}, kWidth, kHeight);
    if (!Player.Engine) {
      Error = "the demo scene has no picture";
      return;
    }
    Player.Engine->MaxCatchUpRounds = 0;
    Ready = true;
  }
  // Releases the player's scene while the clock and the unpacked files still exist.
  ~TDemoScene() { Player.Free(); }
  void Next() {
    Sim.Advance(32);
    Player.Engine->RenderFrame();
  }
};

void BM_RenderDemo(benchmark::State& state) {
  TDemoScene demo;
  if (!demo.Ready) {
    // The reporter stores a skipped benchmark as a negative time and prints it as failed, so a
    // missing demo scene does not stop the others.
    state.SkipWithError(demo.Error.c_str());
    return;
  }
  for (auto _ : state) {
    demo.Next();
    benchmark::DoNotOptimize(demo.Player.Engine->OutputBitmap().Row(0));
    benchmark::ClobberMemory();
  }
}

// What the SDL binding does with a frame of the demo scene: copies the changed rectangles into
// a 32-bit window surface of the screen's size (the frame fills the screen).
void BM_PresentDemo(benchmark::State& state) {
  TDemoScene demo;
  if (!demo.Ready) {
    state.SkipWithError(demo.Error.c_str());
    return;
  }
  // Gives 1920 x 4 + 64 = 7744 bytes per row. As this differs from the bitmap's row length, the
  // copy has to go row by row.
  const size_t pitch = size_t(kWidth) * 4 + 64;  // window surfaces may pad their rows
  std::vector<uint8_t> surface(pitch * size_t(kHeight));
  for (auto _ : state) {
    // Rendering happens with the timer stopped, so the figure covers the copying alone.
    state.PauseTiming();
    demo.Next();
    state.ResumeTiming();
    const TBitmap32& frame = demo.Player.Engine->OutputBitmap();
    // Right and Bottom are exclusive: Left 10 and Right 30 copy 20 pixels, or 80 bytes, per row.
    // The cost therefore follows the changed area and not the screen size.
    for (const TRect& r : demo.Player.Engine->ChangedRects())
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(surface.data() + size_t(y) * pitch + size_t(r.Left) * 4, frame.Row(y) + r.Left,
                    size_t(r.Right - r.Left) * 4);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}

// A scene file of about 10 MB: the project with a detailed 1920 x 1080 background and a region
// map, the rest in a music resource, as a container behind a small stand-in program.
std::string TenMegabyteScene() {
  TProjectData data;
  data.Title = "Benchmark";
  TBitmap32 bg(kWidth, kHeight);
  uint32_t seed = 12345;
  bg.ForEachPixel([&](TColor32& px) {
    // A fixed seed gives the same noise in every run, and noise keeps the JPEG large. The shift
    // drops the generator's low bits, which repeat soonest.
    seed = seed * 1103515245u + 12345u;
    px = 0xFF000000u | (seed >> 8);
  });
  data.BackgroundJpeg = EncodeJpeg(bg, 95);
  TBitmap32 map(kWidth, kHeight, 0);
  // Draws vertical bands 300 pixels wide: x = 0 is region 1, x = 1500 is region 6, and x = 1800
  // wraps round to region 1 again.
  for (int32_t y = kHeight / 2; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) map.Pixel(x, y) = ColourOfRegionIndex(1 + (x / 300) % 6);
  data.RegionMap = EncodeRunMap(map);
  const std::vector<uint8_t> project = WriteProjectFile(data);

  const size_t total = 10u * 1000u * 1000u;
  // Fills up whatever the project leaves of the ten million bytes. The comparison guards the
  // unsigned subtraction, which would wrap to a huge size if the project were larger.
  std::vector<uint8_t> music(total > project.size() ? total - project.size() : 1);
  // Keeps bits 24 to 31 of the product, so neighbouring bytes differ widely: index 1 gives 158 and
  // index 2 gives 60.
  for (size_t i = 0; i < music.size(); ++i) music[i] = uint8_t(i * 2654435761u >> 24);

  TContainerHeader header;
  header.Music = true;
  // Names the same entry that is packed into the container below.
  header.MusicFile = "music.wav";
  std::vector<uint8_t> file(4096, 0x90);  // the program image in front of the container
  const std::vector<uint8_t> container =
      WriteSceneContainer({{"scene.zrp", project}, {"music.wav", music}}, header);
  file.insert(file.end(), container.begin(), container.end());
  const std::string path = Scratch().Add("Bench.scr");
  if (!WriteFileBytes(path, file.data(), file.size())) throw std::runtime_error("cannot write " + path);
  return path;
}

void BM_UnpackAndLoad10MB(benchmark::State& state) {
  const std::string scene = TenMegabyteScene();
  const std::string folder = Scratch().Folder + "unpacked/";
  EnsurePrivateDirectory(folder);
  for (auto _ : state) {
    TUnpackedScene unpacked = UnpackSceneTo(scene, folder);
    // Constructed afresh in each pass. Its destructor runs at the end of the loop body, after
    // ResumeTiming, so tearing the project down is part of the measured time.
    TProject project;
    const bool loaded = project.LoadFromFile(unpacked.ProjectPath);
    project.RelocateMedia(folder);
    state.PauseTiming();
    if (!loaded) state.SkipWithError(("load failed: " + project.LastError).c_str());
    // Clears the folder off the clock, so the next pass creates its files anew and the directory
    // can be removed after the loop.
    for (const std::string& f : unpacked.ResourcePaths) DeleteFileIfExists(f);
    state.ResumeTiming();
  }
  RemoveEmptyDirectory(folder);
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderNoWater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFull)->Unit(benchmark::kMillisecond);
void BM_WaveType(benchmark::State& state) { RenderWaveType(state, int32_t(state.range(0)), state.range(1) != 0); }
// Makes twelve runs, six wave types by two settings. Their arguments arrive in the reporter as
// text such as "3/1", which Finalize matches.
BENCHMARK(BM_WaveType)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentDemo)->Unit(benchmark::kMillisecond);
// The count is fixed at five because a pass is long and writes about 10 MB to disk.
BENCHMARK(BM_UnpackAndLoad10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// Collects every run and prints one table at the end: the frame benchmarks with their ratio to
// the plain copy, the others (from this file and the objects' benchmarks) with their time.
class TTableReporter : public benchmark::BenchmarkReporter {
 public:
  // The library goes on to run the benchmarks only if this returns true.
  bool ReportContext(const Context&) override { return true; }
  // Repetitions arrive one by one; only their iterations count, not their summaries.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      // CPU time: on a machine shared with other work the wall clock mostly measures the others.
      const double seconds =
          r.error_occurred ? -1 : r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      // With repetitions the fastest run stands: other work on the machine only ever adds time.
      bool seen = false;
      // Merges repetitions by function and arguments. A negative time marks a failure: any good
      // time replaces it, and a failure never replaces a good time. Times of -1, 0.005, 0.004 and
      // 0.006 leave 0.004.
      for (TResult& known : Results) {
        if (known.Function != r.run_name.function_name || known.Args != r.run_name.args) continue;
        if (seconds >= 0 && (known.Seconds < 0 || seconds < known.Seconds)) known.Seconds = seconds;
        seen = true;
      }
      if (!seen) Results.push_back({r.run_name.function_name, r.run_name.args, seconds});
    }
  }
  void Finalize() override {
    // Stays 0 without a plain copy run and turns negative if that run failed, hence the copy > 0
    // tests before each division.
    double copy = 0;
    for (const TResult& r : Results)
      if (r.Function == "BM_PlainCopy") copy = r.Seconds;
    std::printf("%-72s %12s %14s\n", "Benchmark", "CPU time", "Ratio to copy");
    for (const TResult& r : Results) {
      if (r.Function == "BM_WaveType") continue;
      const TLabel label = LabelOf(r.Function);
      std::string name = label.Text;
      if (!r.Args.empty()) name += " (" + r.Args + ")";
      if (r.Seconds < 0) {
        std::printf("%-72s %12s\n", name.c_str(), "failed");
        continue;
      }
      if (label.Ratio && copy > 0)
        std::printf("%-72s %12s %14.2f\n", name.c_str(), Time(r.Seconds).c_str(), r.Seconds / copy);
      else
        std::printf("%-72s %12s %14s\n", name.c_str(), Time(r.Seconds).c_str(), "");
    }
    // The wave types in one compact block, as ratios to the plain copy.
    bool header = false;
    // The bounds repeat the argument lists given to BM_WaveType's registration, so a new wave type
    // has to be added in both places.
    for (int type = 0; type < 6; ++type) {
      double ratio[2] = {-1, -1};
      for (const TResult& r : Results)
        for (int all = 0; all < 2; ++all)
          if (r.Function == "BM_WaveType" && r.Args == std::to_string(type) + "/" + std::to_string(all) &&
              r.Seconds >= 0 && copy > 0)
            ratio[all] = r.Seconds / copy;
      // Drops the row only if neither setting was measured, as happens under a filter.
      if (ratio[0] < 0 && ratio[1] < 0) continue;
      // The heading waits for the first row, so a run without wave results prints none.
      if (!header) {
        std::printf("\nRenderFrame 1920x1080, lower half water with reflection, ratio to copy:\n");
        std::printf("%-10s %10s %22s\n", "wave type", "plain", "sway+jitter+ripple");
        header = true;
      }
      std::printf("%-10d %10.2f %22.2f\n", type, ratio[0], ratio[1]);
    }
    std::fflush(stdout);
  }

 private:
  struct TResult {
    std::string Function, Args;
    double Seconds;
  };
  // Ratio is set for work on a full frame, where a comparison with the plain copy means something.
  struct TLabel {
    std::string Text;
    bool Ratio;
  };
  // Switches unit at one millisecond: 0.0123 becomes "12.300 ms" and 0.0005 becomes "500.000 us".
  static std::string Time(double seconds) {
    char text[32];
    if (seconds >= 1e-3)
      std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else
      std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    return text;
  }
  static TLabel LabelOf(const std::string& function) {
    static const std::map<std::string, TLabel> labels = {
        {"BM_PlainCopy", {"Plain copy of one 1920x1080 frame", true}},
        {"BM_RenderNoWater", {"RenderFrame 1920x1080 (a) no water", true}},
        {"BM_RenderWater", {"RenderFrame 1920x1080 (b) lower half water, reflection, type 3", true}},
        {"BM_RenderFull", {"RenderFrame 1920x1080 (c) = (b) + 5 sprites, 1000 flakes, clock", true}},
        {"BM_RenderDemo", {"RenderFrame 1920x1080 demo scene (stretched, objects, snow)", true}},
        {"BM_PresentDemo", {"Present a demo frame into a 1920x1080 window surface", true}},
        {"BM_UnpackAndLoad10MB", {"Unpack and load of a 10 MB scene", false}},
        {"BM_ObjectTick", {"One object Tick", false}},
        {"BM_GifFrameDraw", {"One GIF frame draw", false}},
    };
    const auto it = labels.find(function);
    // A benchmark without an entry is still listed, under its function name and without a ratio.
    return it != labels.end() ? it->second : TLabel{function, false};
  }
  // Kept in order of first arrival, which is also the order of the table's rows.
  std::vector<TResult> Results;
};

}  // namespace
}  // namespace lumi::bench

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv, so whatever remains is unknown and ends the program
  // with 1 before anything is measured.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumi::bench::TTableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
