// lumiscape-tool render end to end: frames of a scene written by the same writers as pack, read
// back as pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

namespace lumi {
namespace {

// Runs the tool's render command with TMPDIR pointing at `tmp`; returns its exit code.
int RunTool(const std::string& args, const std::string& tmp, std::string* output = nullptr) {
  const std::string cmd = "TMPDIR='" + tmp + "' " + std::string(LUMI_TOOL_PATH) + " render " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = ::pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 48 x 32 scene, water in the lower half with a reflection, a little snow.
std::vector<uint8_t> SceneProject() {
  TProjectData data;
  data.Title = "Render test";
  TBitmap32 bg(48, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) bg.Pixel(x, y) = Color32(255, uint8_t(x * 5), uint8_t(y * 7), 90);
  data.BackgroundJpeg = EncodeJpeg(bg, 95);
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
  TDecodedImage image;
  const auto bytes = ReadFileBytes(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  if (bytes) {
    EXPECT_TRUE(DecodePng(bytes->data(), bytes->size(), image)) << path;
  }
  return image.Pixels;
}

TEST(EngineRenderCommandTest, ContainerFramesAreFittedDeterministicAndLeaveNothingBehind) {
  test::TempDir dir;
  const std::string tmp = dir.File("tmp");
  EnsurePrivateDirectory(tmp);
  std::vector<uint8_t> file(300, 0x90);
  const auto container = WriteSceneContainer({{"scene.zrp", SceneProject()}}, TContainerHeader{});
  file.insert(file.end(), container.begin(), container.end());
  const std::string scene = dir.File("Scene.scr");
  ASSERT_TRUE(WriteFileBytes(scene, file.data(), file.size()));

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
    ASSERT_EQ(a.Width, 96);
    ASSERT_EQ(a.Height, 96);
    EXPECT_EQ(a.Bits, b.Bits) << name;
    // 48 x 32 fitted proportionally into 96 x 96 is 96 x 64, centred: black bands above and below.
    EXPECT_EQ(a.Pixel(50, 5) & 0xFFFFFF, 0u);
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
  EXPECT_EQ(left, "");
}

TEST(EngineRenderCommandTest, ProjectFileAtItsOwnSizeAndClearErrors) {
  test::TempDir dir;
  const std::string tmp = dir.File("tmp");
  EnsurePrivateDirectory(tmp);
  const auto project = SceneProject();
  const std::string path = dir.File("scene.zrp");
  ASSERT_TRUE(WriteFileBytes(path, project.data(), project.size()));
  ASSERT_EQ(RunTool(path + " --frames 2 --out " + dir.File("o") + " --frame-ms 40 --speed 50", tmp), 0);
  const TBitmap32 frame = ReadPng(dir.File("o/frame-0002.png"));
  EXPECT_EQ(frame.Width, 48);
  EXPECT_EQ(frame.Height, 32);

  std::string log;
  EXPECT_EQ(RunTool(path + " --frames 0 --out " + dir.File("o"), tmp, &log), 2);
  EXPECT_NE(log.find("--frames"), std::string::npos) << log;
  EXPECT_EQ(RunTool(path + " --frames 1 --out " + dir.File("o") + " --size 10y10", tmp, &log), 2);
  EXPECT_NE(log.find("--size"), std::string::npos) << log;
  EXPECT_EQ(RunTool(dir.File("missing.zrp") + " --frames 1 --out " + dir.File("o"), tmp, &log), 2);
  EXPECT_NE(log.find("cannot read"), std::string::npos) << log;
}

}  // namespace
}  // namespace lumi
