// lumiscape-tool render: plays a scene deterministically (simulated clock, seeded generator, objects
// ticked by the driver) and writes each frame as the full-screen saver would show it, as PNG files
// or as one YUV4MPEG2 video on standard output.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ToolCommand.hpp"
#include "engine/uAnimEngine.hpp"
#include "platform/Clock.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Drawing.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "engine/ScenePlayer.hpp"
#include "scene/SceneFiles.hpp"
#include "scene/uFileIO.hpp"
#include "scene/uProjectExtractor.hpp"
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
      {{"--out"}, "DIR", "folder for frame-0001.png onwards (created when missing); - for a YUV4MPEG2 video on "
                         "standard output (4:4:4, BT.601), e.g. | ffmpeg -i - video.mp4",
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


constexpr const char* kToStandardOutput = "-";

// Compressing a 1080p frame takes ten times as long as rendering it: the frames are encoded on
// other threads while the engine renders the next ones, and handed back in frame order so that
// a stream is written in order. A few frames in flight at most, to bound the memory.
class TFrameEncoders {
 public:
  explicit TFrameEncoders(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) Workers.emplace_back([this] { Work(); });
  }
  ~TFrameEncoders() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
      Jobs.clear();  // after a failure nobody waits for the rest
    }
    Wake.notify_all();
    for (auto& w : Workers) w.join();
  }
  TFrameEncoders(const TFrameEncoders&) = delete;
  TFrameEncoders& operator=(const TFrameEncoders&) = delete;

  std::future<std::vector<uint8_t>> Submit(std::function<std::vector<uint8_t>()> job) {
    std::packaged_task<std::vector<uint8_t>()> task(std::move(job));
    auto result = task.get_future();
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Jobs.push_back(std::move(task));
    }
    Wake.notify_one();
    return result;
  }

 private:
  void Work() {
    for (;;) {
      std::packaged_task<std::vector<uint8_t>()> task;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty()) return;
        task = std::move(Jobs.front());
        Jobs.pop_front();
      }
      task();
    }
  }

  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<std::packaged_task<std::vector<uint8_t>()>> Jobs;
  bool Stopping = false;
  std::vector<std::thread> Workers;
};

// Studio-swing BT.601 in 8-bit integers, the usual fixed-point form with 8 fraction bits and
// rounding: Y = 16 + (66 R + 129 G + 25 B + 128) >> 8, U = 128 + (-38 R - 74 G + 112 B + 128) >> 8,
// V = 128 + (112 R - 94 G - 18 B + 128) >> 8. Every result stays inside 16..235 (Y) and
// 16..240 (U, V), so no clamping is needed; >> of a negative number rounds towards minus infinity.
// 4:4:4 keeps the clock's thin strokes and the snow flakes sharp; the player converts it further.
std::vector<uint8_t> StreamFrame(const TBitmap32& picture) {
  static const char kFrameHeader[] = "FRAME\n";
  const size_t header = sizeof kFrameHeader - 1, plane = size_t(picture.Width()) * size_t(picture.Height());
  std::vector<uint8_t> out(header + 3 * plane);
  std::memcpy(out.data(), kFrameHeader, header);
  uint8_t* y = out.data() + header;
  uint8_t* u = y + plane;
  uint8_t* v = u + plane;
  size_t i = 0;
  picture.ForEachPixel([&](TColor32 c) {
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    y[i] = uint8_t(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
    u[i] = uint8_t(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
    v[i] = uint8_t(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
    ++i;
  });
  return out;
}

std::string StreamHeader(int32_t width, int32_t height, uint32_t frameMs) {
  const uint32_t common = std::gcd(1000u, frameMs);
  return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
         std::to_string(1000u / common) + ":" + std::to_string(frameMs / common) + " Ip A1:1 C444\n";
}

bool WriteToStandardOutput(const void* data, size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

// One line on a terminal, rewritten a few times a second; silent when standard error goes to a
// file or a pipe, where a stream of carriage returns would only clutter the log.
class TProgressLine {
 public:
  explicit TProgressLine(int32_t total) : Total(total), Shown(StandardErrorIsTerminal()) {}
  void Done(int32_t frames) {
    if (!Shown) return;
    const auto now = std::chrono::steady_clock::now();
    if (frames < Total && now - LastShown < std::chrono::milliseconds(250)) return;
    LastShown = now;
    const double seconds = std::chrono::duration<double>(now - Start).count();
    const double fps = seconds > 0 ? frames / seconds : 0;
    const int left = fps > 0 ? int((Total - frames) / fps + 0.5) : 0;
    std::fprintf(stderr, "\rframe %d/%d  %.1f frames/s  %d:%02d left ", int(frames), int(Total), fps, left / 60,
                 left % 60);
    if (frames == Total) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  const int32_t Total;
  const bool Shown;
  const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point LastShown = Start;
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
  const bool toStream = o.OutDir == kToStandardOutput;
  if (!toStream) o.OutDir = PrepareOutputFolder(o.OutDir);

  // The scene plays as the saver plays it, by a simulated clock that moves a frame at a time.
  TSimulatedClock sim(0, o.Time);

  TSceneFiles files;  // the unpacked scene, removed when the render ends
  const bool packed = !IsProjectFile(o.File);
  if (packed) {
    int64_t offset = 0;
    int32_t count = 0;
    if (!FindResourceBlock(o.File, offset, count)) {
      std::fprintf(stderr, "lumiscape-tool render: %s is neither a project file nor carries a container\n",
                   o.File.c_str());
      return 2;
    }
    files.UnpackFresh(o.File, "lumiscape-render");
  }
  TScenePlayer scene(sim, o.Seed);
  if (!(packed ? scene.Load(files) : scene.Load(o.File, std::string()))) {
    const std::string& why = scene.Project->LastError;
    throw std::runtime_error(o.File + ": " + (packed ? files.LoadError(why) : SceneLoadError(why)));
  }
  // Without a screen size the frames keep the scene's own size.
  const TPlayOptions play{o.HasSize && o.Stretch, o.Proportional, o.Speed, o.Corner >= 0,
                          uint8_t(o.Corner >= 0 ? o.Corner : 1)};
  scene.Start(play, o.ScreenWidth, o.ScreenHeight);
  if (!scene.Engine) throw std::runtime_error("the scene has no picture to render");
  TAnimEngine& engine = *scene.Engine;
  // A simulated clock never stalls: every object round between two frames is taken.
  engine.MaxCatchUpRounds = 0;

  // As the full-screen window paints: black around the picture where it does not fill the screen.
  TBitmap32 screen;
  TScreenPoint at;
  if (o.HasSize) {
    screen.SetSize(o.ScreenWidth, o.ScreenHeight, 0xFF000000u);
    at = scene.Place(o.ScreenWidth, o.ScreenHeight);
  }
  // The render thread fills the other core while two frames compress; more threads than cores
  // would only take turns.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const size_t inFlight = threads + 1;
  TFrameEncoders encoders(threads);
  std::deque<std::future<std::vector<uint8_t>>> pending;
  TProgressLine progress(o.Frames);
  int32_t finished = 0;
  auto finishOldest = [&] {
    const std::vector<uint8_t> bytes = pending.front().get();  // rethrows the encoder's failure
    pending.pop_front();
    if (toStream && !WriteToStandardOutput(bytes.data(), bytes.size()))
      throw std::runtime_error("cannot write the video to standard output");
    progress.Done(++finished);
  };
  for (int32_t i = 1; i <= o.Frames; ++i) {
    sim.Advance(o.FrameMs);
    engine.RenderFrame();
    const TBitmap32& frame = engine.OutputBitmap();
    const TBitmap32* picture = &frame;
    if (o.HasSize) {
      CopyRect(screen, at.X, at.Y, frame, 0, 0, frame.Width(), frame.Height());
      picture = &screen;
    }
    if (picture->Empty()) throw std::runtime_error("the scene has no picture to render");
    if (toStream && i == 1) {
      const std::string header = StreamHeader(picture->Width(), picture->Height(), o.FrameMs);
      if (!WriteToStandardOutput(header.data(), header.size()))
        throw std::runtime_error("cannot write the video to standard output");
    }
    // The engine draws the next frame into the same bitmap: the encoder gets a copy of its own.
    auto copy = std::make_shared<const TBitmap32>(*picture);
    if (toStream) {
      pending.push_back(encoders.Submit([copy] { return StreamFrame(*copy); }));
    } else {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", int(i));
      pending.push_back(encoders.Submit([copy, path = o.OutDir + name] {
        if (!WritePngFile(path, *copy, false, TPngEffort::Fast)) throw std::runtime_error("cannot write " + path);
        return std::vector<uint8_t>();
      }));
    }
    if (pending.size() >= inFlight) finishOldest();
  }
  while (!pending.empty()) finishOldest();
  if (toStream) {
    if (std::fflush(stdout) != 0) throw std::runtime_error("cannot write the video to standard output");
  } else {
    std::printf("%d frames written to %s\n", int(o.Frames), o.OutDir.c_str());
  }
  return 0;
}

std::string Help() {
  TRenderOptions o;
  return RenderOptionTable(o).Help();
}

TToolCommandRegistrar reg{{"render", &Usage, &Help, &RunRender}};

}  // namespace
}  // namespace lumi::tool
