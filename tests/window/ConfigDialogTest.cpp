// The settings dialog of the real player (/C) on the test's X server, driven by xdotool at the
// controls' places: its window, the still and the live preview, OK writing the settings beside the
// scene, and every way out that writes nothing. Each way out removes the unpacked scene.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bindings/fltk/TextWrap.hpp"
#include "platform/IniStore.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"
#include "support/BitmapPixels.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

constexpr int kStartMs = 15000;  // generous: the machine may be busy
constexpr int kWidth = 456, kHeight = 323;

// Window coordinates of the places the test looks at and clicks: the middle of a check box's
// square, of a button, of the drop-down list; the right end of the track bar.
struct TPlace {
  int X, Y;
};
constexpr TPlace kPreview{25, 26};  // 243 x 180
constexpr TPlace kStretch{302, 107}, kShowClock{302, 180}, kAutoPreview{302, 233}, kAllMonitors{302, 265};
constexpr TPlace kSpeedRightEnd{441, 51}, kClockPos{376, 201}, kOk{329, 294}, kCancel{409, 294};

constexpr TColor32 kRed = Color32(255, 220, 20, 20), kBlue = Color32(255, 20, 20, 220);
// The preview is a scaled JPEG of the scene: its colours stray further than a plain copy's.
constexpr int kPreviewTolerance = 40;

// 243 x 180, the preview's own size: red sky on the left, blue on the right, and below a chequered
// lake whose waves move every pixel they touch.
std::vector<uint8_t> LakeScene(const std::string& description = "Boats rock at their moorings.") {
  TProjectData data;
  data.Title = "Harbour at Dusk";
  data.Description = description;
  TBitmap32 picture(243, 180), regions(243, 180, 0);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 243; ++x) {
      if (y < 90)
        picture.Pixel(x, y) = x < 121 ? kRed : kBlue;
      else
        picture.Pixel(x, y) = ((x / 4 + y / 4) % 2) ? Color32(255, 240, 230, 120) : Color32(255, 20, 60, 40);
      if (y >= 90) regions.Pixel(x, y) = ColourOfRegionIndex(1);
    }
  data.BackgroundJpeg = EncodeJpeg(picture, 95);
  data.RegionMap = EncodeRunMap(regions);
  data.Waves[0].Amplitude = 12;
  return WriteSceneContainer({{"ZRTemp.zrp", WriteProjectFile(data)}}, TContainerHeader{});
}

class ConfigDialogWindow : public ::testing::Test {
 protected:
  Display* D = nullptr;
  TempDir Home;
  TempDir Runtime;

  void SetUp() override {
    D = XOpenDisplay(nullptr);
    ASSERT_NE(D, nullptr) << "these tests need an X server ($DISPLAY)";
    XDoTool("mousemove 10 10");
  }
  void TearDown() override {
    if (D) XCloseDisplay(D);
  }

  std::string Scene() const { return Home.File("Harbour.scr"); }
  std::string SettingsFile() const { return Home.File("Harbour.ini"); }
  std::string SceneFolder() const { return Runtime.File("Harbour.scr"); }

  // The player with the scene, started with `args`; the dialog's window once it is mapped.
  std::unique_ptr<TChild> Open(const std::vector<std::string>& args, Window& dialog,
                               const std::string& description = "Boats rock at their moorings.") {
    WritePackedPlayer(Scene(), LakeScene(description));
    std::vector<std::string> argv{Scene()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = std::make_unique<TChild>(argv, std::vector<std::string>{"TMPDIR=" + Runtime.Path()});
    dialog = 0;
    WaitFor(
        [&] {
          const std::vector<Window> found = Titled();
          dialog = found.empty() ? 0 : found.front();
          // The still picture is the last thing the start shows.
          return dialog != 0 && Near(Grab(D, dialog).Pixel(kPreview.X + 60, kPreview.Y + 40), kRed, kPreviewTolerance);
        },
        kStartMs);
    return child;
  }
  // The mapped windows titled like the dialog: the dialog and its message box.
  std::vector<Window> Titled() {
    std::vector<Window> out;
    for (Window w : MappedTopLevels(D)) {
      char* name = nullptr;
      if (XFetchName(D, w, &name) && name) {
        if (std::string(name) == "Configuration") out.push_back(w);
        XFree(name);
      }
    }
    return out;
  }
  void Click(Window dialog, TPlace at) {
    XDoTool("mousemove --window " + std::to_string(dialog) + " " + std::to_string(at.X) + " " +
            std::to_string(at.Y) + " click 1");
  }
  static TBitmap32 PreviewOf(const TBitmap32& shot) {
    TBitmap32 out(243, 180);
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 243; ++x) out.Pixel(x, y) = shot.Pixel(kPreview.X + x, kPreview.Y + y);
    return out;
  }
  void ExpectClosedWithoutTrace(TChild& child, const char* how) {
    ASSERT_TRUE(child.WaitExit(kStartMs)) << how << ": still open";
    EXPECT_EQ(child.ExitCode, 0) << how << ": " << child.StderrText();
    EXPECT_FALSE(DirectoryExists(SceneFolder())) << how << ": the scene folder stayed";
  }
};

TEST_F(ConfigDialogWindow, OkWritesWhatTheControlsShowAfterALivePreview) {
  Window dialog = 0;
  auto player = Open({"/C"}, dialog);
  ASSERT_NE(dialog, 0u) << player->StderrText();

  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(D, dialog, &a));
  EXPECT_EQ(a.width, kWidth);
  EXPECT_EQ(a.height, kHeight);
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(D, dialog, DefaultRootWindow(D), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, (DisplayWidth(D, DefaultScreen(D)) - kWidth) / 2);
  EXPECT_EQ(y, (DisplayHeight(D, DefaultScreen(D)) - kHeight) / 2);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(D, dialog, &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_TRUE(DirectoryExists(SceneFolder()));

  // The still picture, colours in place: red on the left, blue on the right.
  const TBitmap32 still = PreviewOf(Grab(D, dialog));
  EXPECT_TRUE(Near(still.Pixel(60, 40), kRed, kPreviewTolerance));
  EXPECT_TRUE(Near(still.Pixel(180, 40), kBlue, kPreviewTolerance));

  Click(dialog, kSpeedRightEnd);  // the fastest step, 500 percent
  Click(dialog, kShowClock);
  Click(dialog, kAllMonitors);
  Click(dialog, kClockPos);
  XDoTool("key Down Return");  // one below the stored Top Right
  Click(dialog, kAutoPreview);
  ASSERT_TRUE(WaitFor([&] { return Pixels(PreviewOf(Grab(D, dialog))) != Pixels(still); }, kStartMs))
      << "the preview does not play";
  const TBitmap32 first = PreviewOf(Grab(D, dialog));
  struct timespec pause {0, 300 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  const TBitmap32 second = PreviewOf(Grab(D, dialog));
  EXPECT_NE(Pixels(first), Pixels(second)) << "the preview stopped after one frame";
  EXPECT_TRUE(Near(second.Pixel(60, 40), kRed, kPreviewTolerance));  // the sky above the water stays

  Click(dialog, kOk);
  ASSERT_TRUE(player->WaitExit(kStartMs)) << "OK did not close the dialog";
  EXPECT_EQ(player->ExitCode, 0) << player->StderrText();
  EXPECT_FALSE(DirectoryExists(SceneFolder()));
  TIniStore ini;
  ini.LoadFromText(ReadFile(SettingsFile()));
  ASSERT_EQ(ini.SectionCount(), 1u) << ReadFile(SettingsFile());
  std::vector<std::string> written;
  for (const auto& e : ini.Sections[0].Entries) written.push_back(e.Key + "=" + e.Value);
  EXPECT_EQ(ini.Sections[0].Name, "Config");
  EXPECT_EQ(written, (std::vector<std::string>{"Speed=500", "Stretch=1", "Proportional=0", "Sound=1", "Music=1",
                                               "ClockPos=2", "ShowClock=1", "AllMonitors=1"}));
}

// Cancel after a change, the close box, Escape and SIGTERM leave the settings file unwritten;
// /C with a window handle in either spelling opens the same dialog.
TEST_F(ConfigDialogWindow, EveryOtherWayOutWritesNothing) {
  struct TCase {
    std::vector<std::string> Args;
    const char* How;
  } cases[] = {{{"/C"}, "Stretch unticked, then Cancel"},
               {{"/c:1234"}, "close box"},
               {{"/C", "1234"}, "Escape"},
               {{"/C"}, "SIGTERM"}};
  for (const TCase& c : cases) {
    Window dialog = 0;
    auto player = Open(c.Args, dialog);
    ASSERT_NE(dialog, 0u) << c.How << ": " << player->StderrText();
    ASSERT_TRUE(DirectoryExists(SceneFolder())) << c.How;
    const std::string how = c.How;
    if (how == "SIGTERM") {
      player->Signal(SIGTERM);
    } else if (how == "Escape") {
      XDoTool("mousemove --window " + std::to_string(dialog) + " 150 300");  // the keys go where the pointer is
      XDoTool("key Escape");
    } else if (how == "close box") {
      SendWindowClose(D, dialog);
    } else {
      Click(dialog, kStretch);
      Click(dialog, kCancel);
    }
    ExpectClosedWithoutTrace(*player, c.How);
    EXPECT_FALSE(FileExists(SettingsFile())) << c.How;
  }
}

// A scene that does not load opens the dialog with a message box over it, titled like the dialog.
// The dialog waits for the box; the box goes with its Close button or with a signal.
TEST_F(ConfigDialogWindow, AMessageWaitsForTheUserOrASignal) {
  TProjectData broken;
  broken.Title = "Cut short";
  const auto container = WriteSceneContainer({{"ZRTemp.zrp", WriteProjectFile(broken, TProjectField::Title)}}, {});
  for (const char* how : {"Return", "SIGTERM"}) {
    WritePackedPlayer(Scene(), container);
    TChild player({Scene(), "/C"}, {"TMPDIR=" + Runtime.Path()});
    ASSERT_TRUE(WaitFor([&] { return Titled().size() == 2; }, kStartMs)) << how << ": " << player.StderrText();
    EXPECT_FALSE(player.WaitExit(500)) << how << ": the dialog went on without the user";
    EXPECT_EQ(Titled().size(), 2u) << how;
    if (std::string(how) == "SIGTERM") {
      player.Signal(SIGTERM);
    } else {
      // Keys go to the window under the pointer; the box's Close button is its default.
      for (Window w : Titled()) {
        XWindowAttributes a;
        if (XGetWindowAttributes(D, w, &a) && a.width != kWidth)
          XDoTool("mousemove --window " + std::to_string(w) + " 5 5");
      }
      XDoTool("key Return");
      ASSERT_TRUE(WaitFor([&] { return Titled().size() == 1; }, kStartMs)) << how;
      EXPECT_TRUE(player.Running()) << how;
      Click(Titled().front(), kCancel);
    }
    ExpectClosedWithoutTrace(player, how);
    EXPECT_TRUE(Titled().empty()) << how;
  }
}

TEST_F(ConfigDialogWindow, AnXServerThatGoesAwayLeavesNoSceneBehind) {
  // A private server of its own: this one is killed under the open dialog.
  auto exists = [](const std::string& p) { return ::access(p.c_str(), F_OK) == 0; };
  int n = 150;
  while (n < 250 && (exists("/tmp/.X" + std::to_string(n) + "-lock") || exists("/tmp/.X11-unix/X" + std::to_string(n))))
    ++n;
  const std::string display = ":" + std::to_string(n);
  TChild server({"/usr/bin/Xvfb", display, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  ASSERT_TRUE(WaitFor([&] { return exists("/tmp/.X11-unix/X" + std::to_string(n)); }, kStartMs)) << server.StderrText();
  WritePackedPlayer(Scene(), LakeScene());
  TChild player({Scene(), "/C"}, {"TMPDIR=" + Runtime.Path(), "DISPLAY=" + display});
  ASSERT_TRUE(WaitFor([&] { return DirectoryExists(SceneFolder()); }, kStartMs)) << player.StderrText();
  server.Signal(SIGTERM);
  ASSERT_TRUE(server.WaitExit(kStartMs));
  ASSERT_TRUE(player.WaitExit(kStartMs));
  // A write to the lost connection must not end it by SIGPIPE before it cleans up.
  EXPECT_FALSE(player.Signalled) << player.StderrText();
  EXPECT_FALSE(DirectoryExists(SceneFolder()));
  EXPECT_FALSE(FileExists(SettingsFile()));
}

// A description of five lines, the last a rule of underscores that the test finds in the grab:
// it is drawn whole, inside the card under the title.
TEST_F(ConfigDialogWindow, AFiveLineDescriptionShowsItsLastLineWhole) {
  Window dialog = 0;
  auto player = Open({"/C"}, dialog, "Boats rock.\nGulls call.\nThe tide turns.\nNight falls.\n" + std::string(30, '_'));
  ASSERT_NE(dialog, 0u) << player->StderrText();
  // The description's column, from below the title to the card's bottom edge.
  constexpr int kLeft = 21, kRight = 272, kTop = 244, kCardBottom = 317;
  const TBitmap32 shot = Grab(D, dialog);
  int rule = -1;
  for (int y = kTop; y < kCardBottom && rule < 0; ++y) {
    int run = 0;
    for (int x = kLeft; x < kRight && rule < 0; ++x) {
      const TColor32 c = shot.Pixel(x, y);
      run = RedOf(c) < 128 && GreenOf(c) < 128 && BlueOf(c) < 128 ? run + 1 : 0;
      if (run >= 60) rule = y;
    }
  }
  EXPECT_GE(rule, kTop) << "the last line of the description is not drawn";
  EXPECT_LT(rule, kCardBottom - 3);
  Click(dialog, kCancel);
  ExpectClosedWithoutTrace(*player, "Cancel");
}

// A text too long for its box is set smaller first, then cut with an ellipsis at the end of the
// last line that fits. Nine units of width: 9 characters a line at size 10, 10 at 9, 11 at 8.
TEST(DialogTextWrap, ATextTooLongForItsBoxIsSetSmallerThenEndsInAnEllipsis) {
  const auto measure = [](int size, const std::string& s) { return double(s.size()) * size / 10.0; };
  const auto pitch = [](int size) { return size + 2; };
  const int sizes[] = {10, 9, 8};
  struct {
    std::string Text;
    int Height;
    int Size;
    std::vector<std::string> Lines;
    bool Cut;
  } cases[] = {
      {"aaa bbb ccc", 36, 10, {"aaa bbb", "ccc"}, false},           // fits at its own size
      {"aaa bbb ccc ddd eee", 24, 8, {"aaa bbb ccc", "ddd eee"}, false},  // fits two sizes smaller
      {"aaa bbb ccc ddd eee fff ggg hhh", 20, 8, {"aaa bbb ccc", "ddd eee..."}, true},  // "fff" makes way for the mark
      {"aaaaaaaaaa bbb", 5, 8, {"aaaaaaaa..."}, true},  // less than a line of room: one line
  };
  for (const auto& c : cases) {
    const TFittedText fitted = FitText(c.Text, 9.0, c.Height, sizes, measure, pitch);
    EXPECT_EQ(fitted.Size, c.Size) << c.Text;
    EXPECT_EQ(fitted.Pitch, c.Size + 2) << c.Text;
    EXPECT_EQ(fitted.Lines, c.Lines) << c.Text;
    EXPECT_EQ(fitted.Cut, c.Cut) << c.Text;
  }
}

// One character per unit of width: where the lines break is plain to see.
TEST(DialogTextWrap, WrapsAtSpacesKeepsBreaksAndSplitsLongWordsBetweenCharacters) {
  const auto units = [](const std::string& s) {
    double n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;  // UTF-8 lead bytes: one per character
    return n;
  };
  struct {
    std::string Text;
    double Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {"the sun sets  behind hills", 10, {"the sun", "sets", "behind", "hills"}},
      {"one\r\ntwo\rthree\n\nfour", 10, {"one", "two", "three", "", "four"}},
      {"lake   ", 4, {"lake"}},
      {"M\xC3\xBChlenb\xC3\xA4" "che", 4, {"M\xC3\xBChl", "enb\xC3\xA4", "che"}},
      {"ab", 0, {"a", "b"}},
      {"", 5, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.Text, c.Width, units), c.Lines) << c.Text;
}

}  // namespace
