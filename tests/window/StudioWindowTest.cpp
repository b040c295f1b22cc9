// The real studio on the test's X server, driven by xdotool as a user would: a photo opened,
// a stroke painted over the canvas, undone and painted again, saved with Ctrl+S, and the saved
// description packed and inspected; the panels' weather, object and wave settings, and the live
// preview taking a wave change with no tool beside the studio; a file it cannot open.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/IniStore.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"
#include "support/BitmapPixels.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

constexpr int kStartMs = 15000;  // generous: the machine may be busy
constexpr int kPhotoW = 200, kPhotoH = 150;
constexpr TColor32 kPhotoColour = 0xFF2A6F97u;

std::string WindowName(Display* d, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, w, &name) && name) out = name;
  if (name) XFree(name);
  return out;
}

// The mapped top-level window whose title holds `text`; 0 when none does.
Window TopLevelNamed(Display* d, const std::string& text) {
  for (Window w : MappedTopLevels(d))
    if (WindowName(d, w).find(text) != std::string::npos) return w;
  return 0;
}

struct TBox {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left; }
};

// Where the photo's colour shows in the window: the photo is shown at 100 % since it fits.
TBox PhotoOnScreen(Display* d, Window w) {
  const TBitmap32 grab = Grab(d, w);
  TBox b;
  for (int y = 0; y < grab.Height(); ++y)
    for (int x = 0; x < grab.Width(); ++x)
      if ((grab.Pixel(x, y) & 0xFFFFFFu) == (kPhotoColour & 0xFFFFFFu)) {
        b.Left = std::min(b.Left, x), b.Top = std::min(b.Top, y);
        b.Right = std::max(b.Right, x + 1), b.Bottom = std::max(b.Bottom, y + 1);
      }
  return b;
}

int PhotoPixelsShown(Display* d, Window w) {
  int n = 0;
  for (TColor32 c : Pixels(Grab(d, w))) n += (c & 0xFFFFFFu) == (kPhotoColour & 0xFFFFFFu);
  return n;
}

// The region of a pixel of a PNG region map, by its colour alone.
int32_t RegionOf(TColor32 px) {
  for (int32_t k = 1; k <= 6; ++k)
    if ((ColourOfRegionIndex(k) & 0xFFFFFFu) == (px & 0xFFFFFFu)) return k;
  return 0;
}

// A picture file decoded; empty when it cannot be read or decoded.
TBitmap32 ReadPicture(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  TPictureResult r = bytes ? DecodePicture(*bytes) : TPictureResult{};
  return r ? std::move(r.Image().Pixels) : TBitmap32();
}

// The region map a saved description names.
TBitmap32 SavedRegionMap(const std::string& folder) {
  TIniStore ini;
  auto text = ReadFileBytes(folder + "/scene.ini");
  if (!text) return {};
  ini.LoadFromText(std::string(text->begin(), text->end()));
  return ReadPicture(folder + "/" + ini.ReadString("Scene", "RegionMap", ""));
}

std::string ShellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RunShell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out = "FAILED: " + out;
  }
  return out;
}

class StudioWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr) << "no X server (run under scripts/with-xvfb)";
  }
  void TearDown() override {
    if (Dpy) XCloseDisplay(Dpy);
  }
  Window WaitForStudio(const std::string& titlePart) {
    Window w = 0;
    WaitFor([&] { return (w = TopLevelNamed(Dpy, titlePart)) != 0; }, kStartMs);
    return w;
  }
  // Keys go where the pointer is: there is no window manager to give the focus.
  void Keys(Window w, const std::string& keys) {
    XDoTool("mousemove --window " + std::to_string(w) + " 5 300");
    XDoTool("key " + keys);
  }
  void Stroke(Window w, const TBox& photo, int row) {
    const std::string id = std::to_string(w);
    const int y = photo.Top + row;
    XDoTool("mousemove --window " + id + " " + std::to_string(photo.Left + 20) + " " + std::to_string(y));
    XDoTool("mousedown 1");
    for (int x = photo.Left + 40; x <= photo.Left + 180; x += 20)
      XDoTool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
    XDoTool("mouseup 1");
  }
  Display* Dpy = nullptr;
  TempDir Dir;
};

TEST_F(StudioWindow, PaintUndoPaintSaveThenThePackedSceneHasTheWater) {
  const std::string photo = Dir.File("Pond.png");
  const std::string out = Dir.File("pond-scene");
  const auto png = EncodePng(TBitmap32(kPhotoW, kPhotoH, kPhotoColour));
  ASSERT_TRUE(WriteFileBytes(photo, png.data(), png.size()));
  TChild studio({STUDIO_PATH, photo, "-o", out});

  const Window w = WaitForStudio("Pond - Lumiscape Studio");
  ASSERT_NE(w, 0u) << "no studio window; stderr: " << studio.StderrText();
  TBox shown;
  ASSERT_TRUE(WaitFor([&] { return !(shown = PhotoOnScreen(Dpy, w)).Empty(); }, kStartMs));
  EXPECT_EQ(shown.Right - shown.Left, kPhotoW) << "a photo that fits is shown at 100 %";
  EXPECT_EQ(shown.Bottom - shown.Top, kPhotoH);
  EXPECT_EQ(WindowName(Dpy, w)[0], 'P') << "no unsaved mark before an edit";
  const int untouched = PhotoPixelsShown(Dpy, w);

  // A stroke with the default brush tints the water half in region 1's colour.
  Stroke(w, shown, 40);
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w) == "*Pond - Lumiscape Studio"; }, kStartMs))
      << WindowName(Dpy, w);
  ASSERT_TRUE(WaitFor([&] { return PhotoPixelsShown(Dpy, w) < untouched; }, kStartMs));

  Keys(w, "ctrl+z");
  EXPECT_TRUE(WaitFor([&] { return WindowName(Dpy, w) == "Pond - Lumiscape Studio"; }, kStartMs))
      << "undo leads back to the state opened: " << WindowName(Dpy, w);
  EXPECT_TRUE(WaitFor([&] { return PhotoPixelsShown(Dpy, w) == untouched; }, kStartMs));

  // Region 3 this time, lower down; then saved.
  Keys(w, "3");
  Stroke(w, shown, 110);
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w)[0] == '*'; }, kStartMs));
  Keys(w, "ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w) == "Pond - Lumiscape Studio"; }, kStartMs))
      << "saving clears the mark";
  ASSERT_TRUE(FileExists(out + "/scene.ini"));

  // The saved map: region 3 along the second stroke, nothing where the undone one was.
  const TBitmap32 m = SavedRegionMap(out);
  ASSERT_EQ(m.Width(), kPhotoW);
  int64_t region3 = 0, other = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) {
      const int32_t r = RegionOf(m.Pixel(x, y));
      if (r == 3) ++region3;
      else if (r != 0) ++other;
    }
  EXPECT_GT(region3, 160 * 20) << "a stroke 160 pixels long with a radius of 12";
  EXPECT_EQ(other, 0);
  EXPECT_EQ(RegionOf(m.Pixel(100, 40)), 0) << "the undone stroke's row";
  EXPECT_EQ(RegionOf(m.Pixel(100, 110)), 3);

  // pack reads it, and the packed scene has the water where it was painted.
  const std::string packed = Dir.File("Pond.scr");
  const std::string tool = ShellQuoted(TOOL_PATH);
  ASSERT_EQ(RunShell(tool + " pack " + ShellQuoted(out + "/scene.ini") + " -o " + ShellQuoted(packed) + " 2>&1").rfind("FAILED", 0),
            std::string::npos);
  const std::string json = RunShell(tool + " inspect " + ShellQuoted(packed));
  const size_t key = json.find("\"region_pixels\"");
  ASSERT_NE(key, std::string::npos) << json;
  const size_t open = json.find('[', key), close = json.find(']', key);
  std::vector<int64_t> counts;
  for (size_t at = open + 1; at < close; at = json.find(',', at) + 1) {
    counts.push_back(std::stoll(json.substr(at, close - at)));
    if (json.find(',', at) > close) break;
  }
  ASSERT_EQ(counts.size(), 7u) << json;
  EXPECT_EQ(counts[3], region3) << json;
  EXPECT_EQ(counts[1] + counts[2] + counts[4] + counts[5] + counts[6], 0) << json;

  // Nothing unsaved: the window closes without asking.
  SendWindowClose(Dpy, w);
  EXPECT_TRUE(studio.WaitExit(kStartMs));
  EXPECT_EQ(studio.ExitCode, 0);
}

// Water painted with the default brush on a photo with thin dark lines across it moves in the
// rendered frames of the saved and packed scene, and nothing outside it does.
TEST_F(StudioWindow, WaterPaintedWithTheDefaultBrushMovesInTheRenderedSceneAndNowhereElse) {
  const std::string photo = Dir.File("Lines.png");
  const std::string out = Dir.File("lines-scene");
  TBitmap32 lines(kPhotoW, kPhotoH, kPhotoColour);
  for (int32_t y = 3; y < kPhotoH; y += 6)
    for (int32_t x = 0; x < kPhotoW; ++x) lines.Pixel(x, y) = 0xFF101010u;
  const auto png = EncodePng(lines);
  ASSERT_TRUE(WriteFileBytes(photo, png.data(), png.size()));
  TChild studio({STUDIO_PATH, photo, "-o", out});
  const Window w = WaitForStudio("Lines - Lumiscape Studio");
  ASSERT_NE(w, 0u) << "no studio window; stderr: " << studio.StderrText();
  TBox shown;
  ASSERT_TRUE(WaitFor([&] { return !(shown = PhotoOnScreen(Dpy, w)).Empty(); }, kStartMs));
  Stroke(w, shown, 75);
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w)[0] == '*'; }, kStartMs));
  Keys(w, "ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w) == "Lines - Lumiscape Studio"; }, kStartMs));

  const std::string packed = Dir.File("Lines.scr"), frames = Dir.File("frames");
  const std::string tool = ShellQuoted(TOOL_PATH);
  ASSERT_EQ(RunShell(tool + " pack " + ShellQuoted(out + "/scene.ini") + " -o " + ShellQuoted(packed) + " 2>&1").rfind("FAILED", 0),
            std::string::npos);
  ASSERT_EQ(RunShell(tool + " render " + ShellQuoted(packed) + " --frames 8 --frame-ms 250 --out " + ShellQuoted(frames) +
                     " 2>&1")
                .rfind("FAILED", 0),
            std::string::npos);
  const TBitmap32 m = SavedRegionMap(out);
  ASSERT_EQ(m.Width(), kPhotoW);
  auto frame = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.png", n);
    return ReadPicture(frames + name);
  };
  const TBitmap32 first = frame(1);
  ASSERT_EQ(first.Width(), kPhotoW);
  int64_t moved = 0;
  for (int n = 2; n <= 8; ++n) {
    const TBitmap32 f = frame(n);
    ASSERT_EQ(f.Width(), kPhotoW) << n;
    for (int32_t y = 0; y < kPhotoH; ++y)
      for (int32_t x = 0; x < kPhotoW; ++x) {
        if (f.Pixel(x, y) == first.Pixel(x, y)) continue;
        ASSERT_EQ(RegionOf(m.Pixel(x, y)), 1) << "frame " << n << " changed outside the water at " << x << "," << y;
        ++moved;
      }
  }
  EXPECT_GT(moved, 500) << "the water moves";
  SendWindowClose(Dpy, w);
  EXPECT_TRUE(studio.WaitExit(kStartMs));
}

// Where the panels' widgets are in the 1280 x 800 window (the panel column starts at x 960).
struct TPanelSpot {
  int X, Y;
};
constexpr TPanelSpot kWaterTab{1043, 72}, kWeatherTab{1107, 72}, kObjectsTab{1240, 72};
constexpr TPanelSpot kAmplitudeLow{1010, 149}, kAmplitudeHigh{1267, 149};  // the slider's ends
constexpr TPanelSpot kWeatherKind{1110, 121}, kAddObject{998, 208}, kObjectMotion{1100, 259};

TEST_F(StudioWindow, PanelsSetWeatherObjectsAndWavesAndThePreviewPlaysAWaveChange) {
  // The studio alone in a folder: no lumiscape-tool beside it, so the preview cannot pack.
  const std::string bin = Dir.File("bin");
  ASSERT_TRUE(CreateFolder(bin));
  ASSERT_EQ(RunShell("cp " + ShellQuoted(STUDIO_PATH) + " " + ShellQuoted(bin + "/")).rfind("FAILED", 0), std::string::npos);
  // Checks, so that water moving any way shows.
  TBitmap32 photo(kPhotoW, kPhotoH, kPhotoColour);
  for (int y = 0; y < kPhotoH; ++y)
    for (int x = 0; x < kPhotoW; ++x)
      if ((x / 3 + y / 3) % 2) photo.Pixel(x, y) = 0xFFF0F0F0u;
  const auto png = EncodePng(photo);
  ASSERT_TRUE(WriteFileBytes(Dir.File("Bay.png"), png.data(), png.size()));
  const auto boat = EncodePng(TBitmap32(8, 6, 0xFFFF0000u));
  ASSERT_TRUE(WriteFileBytes(Dir.File("boat.png"), boat.data(), boat.size()));
  const std::string out = Dir.File("bay-scene");
  TChild studio({bin + "/lumiscape-studio", Dir.File("Bay.png"), "-o", out},
                {"LUMISCAPE_STUDIO_CHOOSE=" + Dir.File("boat.png"), "SDL_AUDIODRIVER=dummy"});
  const Window w = WaitForStudio("Bay - Lumiscape Studio");
  ASSERT_NE(w, 0u) << studio.StderrText();
  TBox shown;
  ASSERT_TRUE(WaitFor([&] { return !(shown = PhotoOnScreen(Dpy, w)).Empty(); }, kStartMs));
  const auto click = [&](TPanelSpot at) {
    XDoTool("mousemove --window " + std::to_string(w) + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
    XDoTool("click 1");
  };
  const auto pick = [&](TPanelSpot choice, int down) {  // the entry `down` below the current one
    click(choice);
    for (int i = 0; i < down; ++i) XDoTool("key Down");
    XDoTool("key Return");
  };
  // The canvas, where the preview shows its frames fitted.
  const auto water = [&] {
    const TBitmap32 g = Grab(Dpy, w);
    std::vector<TColor32> px;
    for (int y = 60; y < 770; ++y)
      for (int x = 0; x < 950; ++x) px.push_back(g.Pixel(x, y));
    return px;
  };
  Stroke(w, shown, 110);
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w)[0] == '*'; }, kStartMs));

  // Still water, then playing: the frames stay the same.
  click(kWaterTab);
  click(kAmplitudeLow);
  Keys(w, "space");
  // The preview's frame shows, not the photo: no pixel of the photo's own colour, but the checks'
  // dark squares in colours near it (the frame is a JPEG copy). The canvas may be bare for a moment
  // in between.
  const auto previewShown = [&] {
    const TBitmap32 g = Grab(Dpy, w);
    int exact = 0, near = 0;
    for (TColor32 c : Pixels(g)) {
      exact += (c & 0xFFFFFFu) == (kPhotoColour & 0xFFFFFFu);
      near += Near(c, kPhotoColour, 40);
    }
    return exact == 0 && near >= kPhotoW * kPhotoH / 4;
  };
  std::vector<TColor32> still;
  ASSERT_TRUE(WaitFor([&] {
    if (!previewShown()) return false;
    still = water();
    return true;
  }, kStartMs));
  for (int i = 0; i < 5; ++i) {
    usleep(100 * 1000);
    ASSERT_EQ(water(), still) << "still water stays still";
  }
  // A wave setting changed while it plays shows in the frames that follow.
  click(kAmplitudeHigh);
  EXPECT_TRUE(WaitFor([&] { return water() != still; }, kStartMs)) << studio.StderrText();
  Keys(w, "space");

  click(kWeatherTab);
  pick(kWeatherKind, 1);  // None -> Snow
  click(kObjectsTab);
  click(kAddObject);
  pick(kObjectMotion, 1);  // None -> Wander
  Keys(w, "ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return WindowName(Dpy, w) == "Bay - Lumiscape Studio"; }, kStartMs)) << WindowName(Dpy, w);

  const std::string tool = ShellQuoted(TOOL_PATH);
  const std::string project = Dir.File("Bay.zrp");
  ASSERT_EQ(RunShell(tool + " pack " + ShellQuoted(out + "/scene.ini") + " -o " + ShellQuoted(project) +
                     " --project-only 2>&1").rfind("FAILED", 0), std::string::npos);
  const std::string json = RunShell(tool + " inspect " + ShellQuoted(project));
  EXPECT_NE(json.find("\"kind\": 1"), std::string::npos) << "snow: " << json;
  EXPECT_NE(json.find("\"amplitude\": 40,"), std::string::npos) << "region 1's amplitude, the slider's end: " << json;
  const size_t object = json.find("\"type\": \"IMG\"");
  ASSERT_NE(object, std::string::npos) << json;
  const std::string keys = json.substr(object, json.find('}', object) - object);
  EXPECT_NE(keys.find("\"file_name\": \"boat.png\""), std::string::npos) << keys;
  EXPECT_NE(keys.find("\"motion\": 1,"), std::string::npos) << keys;

  SendWindowClose(Dpy, w);
  EXPECT_TRUE(studio.WaitExit(kStartMs));
  EXPECT_EQ(studio.ExitCode, 0);
}

TEST_F(StudioWindow, AFileItCannotOpenGetsAMessageAndTheStudioStays) {
  const std::string broken = Dir.File("broken.jpg");
  const std::string junk = "not a picture at all";
  ASSERT_TRUE(WriteFileBytes(broken, junk.data(), junk.size()));
  TChild studio({STUDIO_PATH, broken, "-o", Dir.File("out")});

  const Window w = WaitForStudio("Lumiscape Studio");
  ASSERT_NE(w, 0u) << studio.StderrText();
  // The message box: a second top-level window over the studio's.
  Window box = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (Window t : MappedTopLevels(Dpy))
      if (t != w && WindowName(Dpy, t).find("Lumiscape Studio") == std::string::npos) box = t;
    return box != 0;
  }, kStartMs));
  XDoTool("mousemove --window " + std::to_string(box) + " 10 10");
  XDoTool("key Return");
  ASSERT_TRUE(WaitFor([&] {
    const auto tops = MappedTopLevels(Dpy);
    return std::find(tops.begin(), tops.end(), box) == tops.end();
  }, kStartMs));
  EXPECT_TRUE(studio.Running()) << "the studio stays after the message";
  EXPECT_NE(TopLevelNamed(Dpy, "Lumiscape Studio"), 0u);

  SendWindowClose(Dpy, w);
  ASSERT_TRUE(studio.WaitExit(kStartMs));
  EXPECT_EQ(studio.ExitCode, 0);
  const std::string err = studio.StderrText();
  EXPECT_NE(err.find(broken + " "), std::string::npos) << "the file named, a reason after it: " << err;
}

}  // namespace
