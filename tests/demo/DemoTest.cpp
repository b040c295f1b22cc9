// `lumiscape-tool demo DIR`, run as the user runs it: the built tool writes the scene into a
// temporary folder and the files are read back with the same libraries the player uses.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/os/Files.hpp"
#include "platform/PictureDecoding.hpp"
#include "support/TempDir.hpp"

namespace {

using lumi::test::TempDir;

// Each name is checked for content, for its path in the tool's output and for equal bytes in a
// second run. A file the tool newly writes has to be added here to be compared.
const char* const kDemoFiles[] = {"scene.ini", "background.jpg", "preview.jpg", "regions.png", "bird.gif",
                                  "boat.png",  "chime.wav",      "splash.wav",  "music.wav"};

struct TRun {
  // Stays -1 when the shell cannot be started, so a failed launch is never taken for success.
  int Exit = -1;
  std::string Output;  // stdout and stderr
};

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool through the shell with both output streams merged. The pipe is read to its end
// before pclose, so a long output cannot block the tool while this side waits for it.
TRun RunTool(const std::vector<std::string>& args) {
  std::string cmd = Quote(LUMI_TOOL_PATH);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " 2>&1";
  TRun run;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return run;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.Output.append(buf.data(), n);
  const int status = ::pclose(p);
  // pclose returns a wait status, not an exit code; WEXITSTATUS has a meaning only after a normal
  // exit.
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Searches the help text for the name with two spaces before it and one after, so that "pack" is
// not found inside a longer word such as "unpack".
bool ToolHasCommand(const std::string& name) {
  const TRun help = RunTool({"--help"});
  return help.Output.find("  " + name + " ") != std::string::npos;
}

// A file that cannot be read gives an empty vector. Two missing files would therefore compare
// equal, so callers that compare also check for content.
std::vector<uint8_t> Bytes(const std::string& path) {
  auto b = lumi::ReadFileBytes(path);
  return b ? *b : std::vector<uint8_t>{};
}

// One generated scene per test process.
class DemoScene : public ::testing::Test {
 protected:
  // Runs the tool once for the whole suite, as the tests only read the scene. Dir must exist first
  // because the tool's argument is a path in it; the exit code is judged in SetUp.
  static void SetUpTestSuite() {
    Dir = new TempDir;
    Run = new TRun(RunTool({"demo", Dir->File("scene")}));
  }
  static void TearDownTestSuite() {
    delete Run;
    delete Dir;
  }
  // A fatal failure here keeps the test body from running, so no test reads the files of a failed
  // run and each one shows the tool's output.
  void SetUp() override { ASSERT_EQ(Run->Exit, 0) << Run->Output; }
  static std::string File(const std::string& name) { return Dir->File("scene/" + name); }

  static TempDir* Dir;
  static TRun* Run;
};
TempDir* DemoScene::Dir = nullptr;
TRun* DemoScene::Run = nullptr;

TEST_F(DemoScene, WritesEveryFileTheSameWayEachTime) {
  TempDir again;
  const TRun second = RunTool({"demo", again.File("nested/folder")});
  ASSERT_EQ(second.Exit, 0) << second.Output;
  for (const char* name : kDemoFiles) {
    SCOPED_TRACE(name);
    const auto bytes = Bytes(File(name));
    EXPECT_FALSE(bytes.empty());
    EXPECT_NE(Run->Output.find(File(name)), std::string::npos) << "written files are listed";
    EXPECT_EQ(bytes, Bytes(again.File(std::string("nested/folder/") + name))) << "fixed seeds give the same file";
  }
}

TEST_F(DemoScene, RegionMapHoldsOnlyTableColoursAndTwoWaterRegions) {
  const auto png = Bytes(File("regions.png"));
  lumi::TPictureResult mapRead = lumi::DecodePicture(png);
  ASSERT_TRUE(mapRead.Ok() && mapRead.Format == lumi::TImageFormat::Png) << mapRead.Error();
  const lumi::TDecodedImage& map = mapRead.Image();
  lumi::TPictureResult backgroundRead = lumi::DecodePicture(Bytes(File("background.jpg")));
  ASSERT_TRUE(backgroundRead.Ok() && backgroundRead.Format == lumi::TImageFormat::Jpeg) << backgroundRead.Error();
  const lumi::TBitmap32& background = backgroundRead.Image().Pixels;
  EXPECT_EQ(background.Width(), 1280);
  EXPECT_EQ(background.Height(), 720);
  EXPECT_EQ(map.Pixels.Width(), background.Width());
  EXPECT_EQ(map.Pixels.Height(), background.Height());

  // Index 0 (black) and the six region colours, as RGB.
  const uint32_t table[7] = {0x000000, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF};
  std::array<int64_t, 7> count{};
  // Pixels whose colour is not in the table. Smoothed borders or lossy compression would produce
  // such blends, and they would belong to no region.
  int64_t foreign = 0;
  int lakeTop = -1;
  for (int y = 0; y < map.Pixels.Height(); ++y) {
    for (int x = 0; x < map.Pixels.Width(); ++x) {
      // Drops the top byte so that only red, green and blue are compared with the table.
      const uint32_t rgb = map.Pixels.Pixel(x, y) & 0xFFFFFF;
      const auto* hit = std::find(std::begin(table), std::end(table), rgb);
      if (hit == std::end(table)) {
        ++foreign;
        continue;
      }
      ++count[size_t(hit - table)];
      // Rows are scanned from the top, so the first pixel of colour 1 gives the lake's highest
      // row. Without a lake the value stays -1 and fails the lower bound below.
      if (hit - table == 1 && lakeTop < 0) lakeTop = y;
    }
  }
  EXPECT_EQ(foreign, 0);
  EXPECT_GT(count[1], 100000) << "the lake";
  EXPECT_GT(count[2], 1000) << "the creek";
  // The lake mirrors the land above it: its first row must lie well inside the picture.
  EXPECT_GT(lakeTop, 200);
  EXPECT_LT(lakeTop, 600);
}

TEST_F(DemoScene, BirdGifLoopsForeverWithTransparentAnimatedFrames) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(File("bird.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  // Reads the whole file into SavedImages, which the checks on extensions and rasters below depend
  // on.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_GE(gif->ImageCount, 6);
  EXPECT_EQ(gif->SWidth, 48);
  EXPECT_EQ(gif->SHeight, 32);

  // NETSCAPE2.0 block followed by the sub-block 1, loop count (little endian) 0.
  bool loopsForever = false;
  const SavedImage& first = gif->SavedImages[0];
  // giflib keeps the application name and its data as two neighbouring blocks, so they are
  // examined in pairs. The bound i + 1 keeps the second of the pair inside the array.
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    const ExtensionBlock& sub = first.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && !std::memcmp(b.Bytes, "NETSCAPE2.0", 11) &&
        sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 && sub.Bytes[2] == 0)
      loopsForever = true;
  }
  EXPECT_TRUE(loopsForever);

  // Equal rasters collapse into one entry, so the size at the end counts different pictures, not
  // frames.
  std::set<std::vector<uint8_t>> distinct;
  for (int f = 0; f < gif->ImageCount; ++f) {
    SCOPED_TRACE(f);
    GraphicsControlBlock gcb{};
    // Fails for a frame without a graphics control extension, which carries the delay, the
    // disposal mode and the transparent index.
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &gcb), GIF_OK);
    EXPECT_GT(gcb.DelayTime, 0);
    // giflib reports -1 when a frame has no transparent colour; the cast to uint8_t below would
    // turn that into index 255 and count the wrong pixels.
    ASSERT_GE(gcb.TransparentColor, 0);
    // Whole frames over transparent ground: the old wing position must be cleared.
    EXPECT_EQ(gcb.DisposalMode, DISPOSE_BACKGROUND);
    const SavedImage& im = gif->SavedImages[f];
    const size_t n = size_t(im.ImageDesc.Width) * size_t(im.ImageDesc.Height);
    const std::vector<uint8_t> raster(im.RasterBits, im.RasterBits + n);
    const auto transparent = std::count(raster.begin(), raster.end(), uint8_t(gcb.TransparentColor));
    // For a full frame of 48 by 32, n is 1536: more than 768 pixels must be transparent, and fewer
    // than 1476, which leaves at least 61 for the bird.
    EXPECT_GT(transparent, int64_t(n / 2)) << "a bird on a transparent ground";
    EXPECT_LT(transparent, int64_t(n - 60)) << "with a bird in it";
    distinct.insert(raster);
  }
  EXPECT_GE(distinct.size(), 6u) << "the wings move";
  DGifCloseFile(gif, &error);
}

TEST_F(DemoScene, BoatPngHasSoftAlphaEdges) {
  const auto png = Bytes(File("boat.png"));
  lumi::TPictureResult boatRead = lumi::DecodePicture(png);
  ASSERT_TRUE(boatRead.Ok() && boatRead.Format == lumi::TImageFormat::Png) << boatRead.Error();
  const lumi::TDecodedImage& boat = boatRead.Image();
  ASSERT_TRUE(boat.HasAlpha);
  const auto clear = std::count(boat.Alpha.begin(), boat.Alpha.end(), 0);
  const auto solid = std::count(boat.Alpha.begin(), boat.Alpha.end(), 255);
  // What remains are alpha values from 1 to 254. A cut-out with hard edges would leave none.
  const auto partial = int64_t(boat.Alpha.size()) - clear - solid;
  EXPECT_GT(clear, 0);
  EXPECT_GT(solid, 500);
  EXPECT_GT(partial, 100) << "antialiased edges";
}

// Reads a canonical PCM WAV; fails the test on anything else.
struct TWav {
  int Channels = 0, Rate = 0, Bits = 0;
  std::vector<int16_t> Samples;
};

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Returns nothing because the ASSERT macros need a void function. They leave only this function,
// so a caller must check HasFatalFailure before it uses wav.
void ReadWav(const std::vector<uint8_t>& b, TWav& wav) {
  // The smallest layout: 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
  ASSERT_GE(b.size(), 44u);
  ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size does not count its own tag and size field, hence the 8.
  ASSERT_EQ(Le32(&b[4]), b.size() - 8);
  ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
  size_t at = 12;
  bool haveFmt = false;
  // Walks the chunks in file order and steps over unknown ones. The condition guarantees that a
  // full chunk header can be read.
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
    const uint32_t size = Le32(&b[at + 4]);
    ASSERT_LE(at + 8 + size, b.size()) << id << " chunk runs past the end";
    const uint8_t* d = &b[at + 8];
    if (id == "fmt ") {
      ASSERT_GE(size, 16u);
      EXPECT_EQ(Le16(d), 1) << "PCM";
      wav.Channels = Le16(d + 2);
      wav.Rate = int(Le32(d + 4));
      // With one channel of 16 bits at 22050 Hz the block align is 2 and the byte rate 44100.
      EXPECT_EQ(Le32(d + 8), uint32_t(wav.Rate) * Le16(d + 12)) << "byte rate";
      wav.Bits = Le16(d + 14);
      EXPECT_EQ(Le16(d + 12), wav.Channels * wav.Bits / 8) << "block align";
      haveFmt = true;
    } else if (id == "data") {
      ASSERT_TRUE(haveFmt);
      ASSERT_EQ(size % 2, 0u);
      for (uint32_t i = 0; i < size; i += 2) wav.Samples.push_back(int16_t(Le16(d + i)));
    }
    // Chunks start at even offsets: one of 5 bytes is followed by a pad byte, so the step is 8 + 5
    // + 1 = 14.
    at += 8 + size + (size & 1);
  }
  ASSERT_FALSE(wav.Samples.empty()) << "no data chunk";
}

TEST_F(DemoScene, SoundsArePcmWavesWithAudibleContent) {
  struct TCase {
    const char* Name;
    double MinSeconds, MaxSeconds;
    bool OneShot;  // must fade to silence; the music loops instead
  };
  const TCase cases[] = {{"chime.wav", 0.5, 4, true}, {"splash.wav", 0.3, 3, true}, {"music.wav", 8, 12, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWav wav;
    ReadWav(Bytes(File(c.Name)), wav);
    if (HasFatalFailure()) return;
    EXPECT_EQ(wav.Channels, 1);
    EXPECT_EQ(wav.Bits, 16);
    EXPECT_EQ(wav.Rate, 22050);
    // Samples divided by the rate gives seconds because a single channel is expected. For the
    // music, 8 to 12 seconds mean 176400 to 264600 samples.
    const double seconds = double(wav.Samples.size()) / wav.Rate;
    EXPECT_GE(seconds, c.MinSeconds);
    EXPECT_LE(seconds, c.MaxSeconds);
    int peak = 0;
    double energy = 0;
    for (int16_t s : wav.Samples) {
      peak = std::max(peak, std::abs(int(s)));
      energy += double(s) * s;
    }
    EXPECT_GT(peak, 8000) << "clearly audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    // The root mean square rejects a file that reaches the peak in a single spike and is otherwise
    // nearly silent.
    EXPECT_GT(std::sqrt(energy / double(wav.Samples.size())), 300.0);
    if (c.OneShot) {
      EXPECT_LT(std::abs(int(wav.Samples.back())), 64) << "ends without a click";
    }
  }
}

TEST_F(DemoScene, MusicLoopHasNoClickAtTheSeam) {
  TWav wav;
  ReadWav(Bytes(File("music.wav")), wav);
  if (HasFatalFailure()) return;
  int largestStep = 0;
  for (size_t i = 1; i < wav.Samples.size(); ++i)
    largestStep = std::max(largestStep, std::abs(wav.Samples[i] - wav.Samples[i - 1]));
  // In a loop the first sample follows the last, so this step must not be larger than the largest
  // one inside the track.
  const int seam = std::abs(wav.Samples.front() - wav.Samples.back());
  EXPECT_LE(seam, largestStep);
  // Two silent ends would also pass the seam check; this asks for sound across it.
  EXPECT_GT(std::abs(int(wav.Samples.front())) + std::abs(int(wav.Samples.back())), 0) << "the echo carries across";
}

TEST_F(DemoScene, PackedSceneLoadsWithItsWaterObjectsAndSounds) {
  if (!ToolHasCommand("pack")) GTEST_SKIP() << "lumiscape-tool has no pack command in this build";
  const std::string project = Dir->File("demo.zrp");
  const TRun pack = RunTool({"pack", File("scene.ini"), "-o", project, "--project-only"});
  ASSERT_EQ(pack.Exit, 0) << pack.Output;
  ASSERT_TRUE(lumi::FileExists(project));
  // Comes after the checks on the packed file, so those still count in a build without inspect.
  if (!ToolHasCommand("inspect")) GTEST_SKIP() << "lumiscape-tool has no inspect command in this build";
  const TRun inspect = RunTool({"inspect", project});
  ASSERT_EQ(inspect.Exit, 0) << inspect.Output;
  // Drops white space so the searches below do not depend on how the JSON is indented.
  std::string json;
  for (char c : inspect.Output)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') json += c;
  EXPECT_NE(json.find("\"loaded\":true"), std::string::npos) << inspect.Output;
  EXPECT_NE(json.find("\"design_width\":1280"), std::string::npos);
  EXPECT_NE(json.find("\"reflection\":true"), std::string::npos);
  EXPECT_NE(json.find("\"kind\":1"), std::string::npos) << "snow";
  EXPECT_NE(json.find("\"sound_count\":2"), std::string::npos);
  EXPECT_NE(json.find("\"type\":\"GIF\""), std::string::npos);
  EXPECT_NE(json.find("\"type\":\"IMG\""), std::string::npos);
  // Both water regions survive the packing.
  const auto at = json.find("\"region_pixels\":[");
  ASSERT_NE(at, std::string::npos);
  long r0 = 0, r1 = 0, r2 = 0;
  // 17 is the length of the searched key with its quotes, colon and bracket, so reading starts at
  // the first number. Region 0 is only parsed; the other two have the same limits as in
  // regions.png.
  ASSERT_EQ(std::sscanf(json.c_str() + at + 17, "%ld,%ld,%ld", &r0, &r1, &r2), 3);
  EXPECT_GT(r1, 100000);
  EXPECT_GT(r2, 1000);
}

TEST(DemoCommand, RefusesBadArgumentsAndUnwritableFolders) {
  TempDir tmp;
  lumi::test::WriteFile(tmp.File("plain-file"), "x");
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
  };
  // Exit code 2 stands for a wrong number of arguments, 1 for a folder that cannot be made or
  // written.
  const TCase cases[] = {
      {{"demo"}, 2},
      {{"demo", tmp.File("a"), tmp.File("b")}, 2},
      {{"demo", tmp.File("plain-file")}, 1},
      {{"demo", tmp.File("plain-file/inside")}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : "(no folder)");
    const TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << run.Output;
    EXPECT_FALSE(run.Output.empty()) << "says what is wrong";
  }
  // The call with two folders must be refused before anything is written to the first.
  EXPECT_FALSE(lumi::FileExists(tmp.File("a/scene.ini")));
  EXPECT_EQ(lumi::test::ReadFile(tmp.File("plain-file")), "x");
}

}  // namespace
