// lumiscape-tool render end to end: frames of a scene written by the same writers as pack, read
// back as pictures or as a video stream.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Files.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

// Runs the tool's render command with TMPDIR pointing at `tmp`; returns its exit code.
int RunTool(const std::string& args, const std::string& tmp, std::string* output = nullptr) {
  // `tmp` is quoted but `args` goes to the shell as it is, so paths in it must be free of blanks
  // and shell characters. Standard error is joined to the output so that messages can be checked
  // in one text.
  const std::string cmd = "TMPDIR='" + tmp + "' " + std::string(LUMI_TOOL_PATH) + " render " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Called once the output is read to its end; a full pipe would otherwise leave the tool waiting
  // to write while pclose waits for it to exit.
  const int status = ::pclose(p);
  if (output) *output = out;
  // -1 stands for a tool that was killed by a signal, as no real exit code is negative.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the render command with standard output and standard error each into a file of its own.
int RunToolApart(const std::string& args, const std::string& tmp, const std::string& out, const std::string& err) {
  // The streams stay apart because with "--out -" the video is the standard output, where a single
  // message would spoil it.
  const std::string cmd = "TMPDIR='" + tmp + "' " + std::string(LUMI_TOOL_PATH) + " render " + args + " >'" + out +
                          "' 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 48 x 32 scene, water in the lower half with a reflection, a little snow.
std::vector<uint8_t> SceneProject() {
  TProjectData data;
  data.Title = "Render test";
  // A gradient, so that shifted or swapped pixels show. The largest values are 47 * 5 = 235 and 31
  // * 7 = 217, so neither colour wraps around.
  TBitmap32 bg(48, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) bg.Pixel(x, y) = Color32(255, uint8_t(x * 5), uint8_t(y * 7), 90);
  data.BackgroundJpeg = EncodeJpeg(bg, 95);
  // The upper 16 rows keep the colour 0; only rows 16 to 31 become region 1.
  TBitmap32 map(48, 32, 0);
  for (int32_t y = 16; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) map.Pixel(x, y) = ColourOfRegionIndex(1);
  data.RegionMap = EncodeRunMap(map);
  data.Waves[0].WaveType = 3;
  data.Waves[0].Reflection = 1;
  data.Weather = TWeatherParam{1, 40, 10, 90, 10, 9};
  return WriteProjectFile(data);
}

TBitmap32 ReadPng(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  // EXPECT, as ASSERT cannot be used in a function that returns a value. After a failure the
  // caller gets an empty picture, which its own size checks then catch.
  EXPECT_TRUE(bytes.has_value()) << path;
  if (!bytes) return {};
  TPictureResult image = DecodePicture(*bytes);
  EXPECT_EQ(image.Format, TImageFormat::Png) << path;
  EXPECT_TRUE(image) << path << ": " << image.Error();
  return image ? std::move(image.Image().Pixels) : TBitmap32();
}

TEST(EngineRenderCommandTest, ContainerFramesAreFittedDeterministicAndLeaveNothingBehind) {
  test::TempDir dir;
  const std::string tmp = dir.File("tmp");
  // A folder of its own inside the test's, so that whatever is found there at the end can only
  // come from the tool.
  EnsurePrivateDirectory(tmp);
  // 300 filler bytes take the player's place in front, so the tool has to search for the container
  // and cannot expect it at the start.
  std::vector<uint8_t> file(300, 0x90);
  const auto container = WriteSceneContainer({{"scene.zrp", SceneProject()}}, TContainerHeader{});
  file.insert(file.end(), container.begin(), container.end());
  const std::string scene = dir.File("Scene.scr");
  ASSERT_TRUE(WriteFileBytes(scene, file.data(), file.size()));

  // The same command twice into two folders. With the seed and the clock given, both runs have to
  // produce the same frames.
  for (const char* out : {"a", "b"}) {
    std::string log;
    ASSERT_EQ(RunTool(scene + " --frames 3 --out " + dir.File(out) + " --size 96x96 --proportional --seed 4 --clock 0",
                      tmp, &log),
              0)
        << log;
  }
  for (int i = 1; i <= 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", i);
    const TBitmap32 a = ReadPng(dir.File(std::string("a/") + name));
    const TBitmap32 b = ReadPng(dir.File(std::string("b/") + name));
    // The size is asserted first because the pixel checks below read rows that a smaller picture
    // would not have.
    ASSERT_EQ(a.Width(), 96);
    ASSERT_EQ(a.Height(), 96);
    EXPECT_EQ(Pixels(a), Pixels(b)) << name;
    // 48 x 32 fitted proportionally into 96 x 96 is 96 x 64, centred: black bands above and below.
    EXPECT_EQ(a.Pixel(50, 5) & 0xFFFFFF, 0u);
    // The scale is the smaller of 96 / 48 = 2 and 96 / 32 = 3, so the picture is 64 rows high and
    // starts at (96 - 64) / 2 = 16. Rows 5 and 90 lie in the bands; row 40 shows row 12 of the
    // scene. The mask leaves out alpha.
    EXPECT_EQ(a.Pixel(50, 90) & 0xFFFFFF, 0u);
    EXPECT_NE(a.Pixel(50, 40) & 0xFFFFFF, 0u);
  }
  EXPECT_FALSE(FileExists(dir.File("a/frame-0004.png")));
  // The unpacked scene is gone again.
  std::string left;
  FILE* ls = ::popen(("ls -A '" + tmp + "'").c_str(), "r");
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, ls)) left.append(buf, n);
  ::pclose(ls);
  // ls -A lists hidden entries too, so the folder is really empty.
  EXPECT_EQ(left, "");
}

// BT.601 studio swing from its definition in real numbers: Kr = 0.299, Kb = 0.114, luma on
// 16..235, colour differences on 16..240 around 128.
struct TYuv {
  // Kept as real numbers, so that the only rounding in the comparison is the tool's.
  double Y, U, V;
};
TYuv Bt601(TColor32 c) {
  const double r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
  const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  // Dividing by 2 * (1 - 0.114) brings blue minus luma to at most 127.5 either way. Pure blue has
  // a luma of 29.07, so U is 128 + 224 * 225.93 / 1.772 / 255 = 240, the top of the range; white
  // gives 235, 128, 128.
  return {16 + 219 * luma / 255, 128 + 224 * (b - luma) / (2 * (1 - 0.114)) / 255,
          128 + 224 * (r - luma) / (2 * (1 - 0.299)) / 255};
}

TEST(EngineRenderCommandTest, VideoOnStandardOutputCarriesTheFramesInOrderAndNothingElse) {
  test::TempDir dir;
  const std::string tmp = dir.File("tmp");
  EnsurePrivateDirectory(tmp);
  const auto project = SceneProject();
  const std::string scene = dir.File("scene.zrp");
  ASSERT_TRUE(WriteFileBytes(scene, project.data(), project.size()));
  // The header gives the rate as a fraction: 40 ms a frame is 1000 / 40 = 25:1, and 125:4 is 31.25
  // frames a second, or 32 ms, when no time is given. Without --size the video has the scene's own
  // 48 x 32.
  const struct {
    std::string Options, Header;
  } cases[] = {
      {"--size 96x96 --proportional --seed 4 --clock 0", "YUV4MPEG2 W96 H96 F125:4 Ip A1:1 C444\n"},
      {"--seed 9 --frame-ms 40", "YUV4MPEG2 W48 H32 F25:1 Ip A1:1 C444\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options);
    const std::string pngs = dir.File("png"), video = dir.File("video.y4m"), err = dir.File("err");
    // The pictures are the reference for the video: the second run has the same options and
    // differs only in where its output goes.
    ASSERT_EQ(RunToolApart(scene + " --frames 3 --out " + pngs + " " + c.Options, tmp, dir.File("log"), err), 0);
    EXPECT_EQ(test::ReadFile(err), "");
    ASSERT_EQ(RunToolApart(scene + " --frames 3 --out - " + c.Options, tmp, video, err), 0);
    EXPECT_EQ(test::ReadFile(err), "");

    const std::string stream = test::ReadFile(video);
    ASSERT_EQ(stream.compare(0, c.Header.size(), c.Header), 0) << stream.substr(0, 60);
    // `at` walks through the stream: past the header, then past each frame's marker and planes.
    size_t at = c.Header.size();
    std::vector<TBitmap32> frames;
    for (int i = 1; i <= 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "png/frame-%04d.png", i);
      const TBitmap32 png = ReadPng(dir.File(name));
      frames.push_back(png);
      // C444 keeps all three planes at full size, so a frame of 96 x 96 takes 3 * 9216 = 27648
      // bytes after its marker.
      const size_t plane = size_t(png.Width()) * size_t(png.Height());
      ASSERT_EQ(stream.compare(at, 6, "FRAME\n"), 0) << "frame " << i;
      at += 6;
      // Must come before the pointers below, which read the planes without any check of their own.
      ASSERT_GE(stream.size(), at + 3 * plane) << "frame " << i;
      const auto* y = reinterpret_cast<const uint8_t*>(stream.data() + at);
      const uint8_t* u = y + plane;
      const uint8_t* v = u + plane;
      at += 3 * plane;
      const std::vector<TColor32> pixels = Pixels(png);
      for (size_t p = 0; p < plane; ++p) {
        const TYuv want = Bt601(pixels[p]);
        // One step of tolerance, as the stream holds whole numbers and the expected values are not
        // rounded.
        ASSERT_LE(std::fabs(y[p] - want.Y), 1.0) << "frame " << i << " pixel " << p;
        ASSERT_LE(std::fabs(u[p] - want.U), 1.0) << "frame " << i << " pixel " << p;
        ASSERT_LE(std::fabs(v[p] - want.V), 1.0) << "frame " << i << " pixel " << p;
      }
    }
    // Together with the header check this leaves no room for stray bytes before, between or after
    // the frames.
    EXPECT_EQ(at, stream.size()) << "bytes after the last frame";
    // Moving snow and waves: frames out of order would not match the files above.
    EXPECT_NE(Pixels(frames[0]), Pixels(frames[2]));
  }
}

TEST(EngineRenderCommandTest, ProjectFileAtItsOwnSizeAndClearErrors) {
  test::TempDir dir;
  const std::string tmp = dir.File("tmp");
  EnsurePrivateDirectory(tmp);
  const auto project = SceneProject();
  const std::string path = dir.File("scene.zrp");
  ASSERT_TRUE(WriteFileBytes(path, project.data(), project.size()));
  // No --size, so the frames must come out at the scene's own size.
  ASSERT_EQ(RunTool(path + " --frames 2 --out " + dir.File("o") + " --frame-ms 40 --speed 50", tmp), 0);
  const TBitmap32 frame = ReadPng(dir.File("o/frame-0002.png"));
  EXPECT_EQ(frame.Width(), 48);
  EXPECT_EQ(frame.Height(), 32);

  std::string log;
  // Wrong options and an unreadable scene both end with 2, and the message has to name what was
  // wrong.
  EXPECT_EQ(RunTool(path + " --frames 0 --out " + dir.File("o"), tmp, &log), 2);
  EXPECT_NE(log.find("--frames"), std::string::npos) << log;
  // RunTool replaces `log` on each call, so a message from the run before cannot satisfy this
  // check.
  EXPECT_EQ(RunTool(path + " --frames 1 --out " + dir.File("o") + " --size 10y10", tmp, &log), 2);
  EXPECT_NE(log.find("--size"), std::string::npos) << log;
  EXPECT_EQ(RunTool(dir.File("missing.zrp") + " --frames 1 --out " + dir.File("o"), tmp, &log), 2);
  EXPECT_NE(log.find("cannot read"), std::string::npos) << log;
}

}  // namespace
}  // namespace lumi
