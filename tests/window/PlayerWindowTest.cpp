// The real player on the test's X server: full screen, stand-alone window, host preview and the
// hosted saver, driven by xdotool, signals and windows the test makes itself.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

constexpr int kStartMs = 15000;  // generous: the machine may be busy
constexpr TColor32 kSceneColour = Color32(255, 40, 160, 90);

std::string Hex(TColor32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06x", unsigned(c & 0xFFFFFF));
  return text;
}

class PlayerWindow : public ::testing::Test {
 protected:
  Display* D = nullptr;
  TempDir Home;
  TempDir Runtime;
  int ScreenW = 0, ScreenH = 0;

  void SetUp() override {
    D = XOpenDisplay(nullptr);
    ASSERT_NE(D, nullptr) << "these tests need an X server ($DISPLAY)";
    ScreenW = DisplayWidth(D, DefaultScreen(D));
    ScreenH = DisplayHeight(D, DefaultScreen(D));
    XDoTool("mousemove 10 10");
  }
  void TearDown() override {
    if (D) XCloseDisplay(D);
  }

  std::string Packed(const std::string& name, const TSceneSpec& sceneSpec = DefaultSpec()) {
    const std::string path = Home.File(name);
    WritePackedPlayer(path, SceneContainer(sceneSpec));
    return path;
  }
  static TSceneSpec DefaultSpec() {
    TSceneSpec sceneSpec;
    sceneSpec.Background.SetSize(320, 200, kSceneColour);
    return sceneSpec;
  }
  std::unique_ptr<TChild> Start(const std::vector<std::string>& argv, std::vector<std::string> env = {}) {
    env.push_back("TMPDIR=" + Runtime.Path());
    env.push_back("SDL_AUDIODRIVER=dummy");
    return std::make_unique<TChild>(argv, env);
  }
  // The player's full-screen window, once it shows the scene.
  bool ScreenShowsScene() {
    return MappedTopLevelOfSize(D, ScreenW, ScreenH) != 0 && Near(Grab(D).Pixel(ScreenW / 2, ScreenH / 2), kSceneColour);
  }
  std::vector<std::string> RuntimeEntries() {
    std::vector<std::string> names;
    for (auto& n : FolderEntries(Runtime.Path()))
      if (n != "ZRStndAlneScreenSaverSemaphore" && n.rfind("pulse-", 0) != 0) names.push_back(n);
    return names;
  }
  void ExpectCleanExit(TChild& child, const char* what) {
    ASSERT_TRUE(child.WaitExit(kStartMs)) << what << ": still running";
    EXPECT_EQ(child.ExitCode, 0) << what << ": " << child.StderrText();
    EXPECT_TRUE(RuntimeEntries().empty()) << what << ": files left behind";
  }
  Window MakeHostWindow(int w, int h, bool map = true) {
    Window win = XCreateSimpleWindow(D, DefaultRootWindow(D), 50, 60, unsigned(w), unsigned(h), 0, 0,
                                     WhitePixel(D, DefaultScreen(D)));
    XSync(D, False);  // the window must exist on the server before the player looks for it
    if (map) MapAndWait(win);
    return win;
  }
  void MapAndWait(Window win) {
    XMapWindow(D, win);
    XSync(D, False);
    WaitFor(
        [&] {
          XWindowAttributes a;
          return XGetWindowAttributes(D, win, &a) && a.map_state == IsViewable;
        },
        5000);
  }
};

TEST_F(PlayerWindow, FullScreenSurvivesSmallMovesAndClosesOnARealMove) {
  auto saver = Start({Packed("Lake.scr"), "/S"});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << saver->StderrText();
  EXPECT_FALSE(RuntimeEntries().empty());  // the scene folder while it runs
  // One-pixel steps: far more than the five skipped events, none beyond the tolerance.
  XDoTool("mousemove 600 400");
  for (int i = 0; i < 12; ++i) XDoTool("mousemove_relative 1 1");
  EXPECT_FALSE(saver->WaitExit(700)) << "closed on moves of one pixel";
  XDoTool("mousemove_relative 40 0");
  ExpectCleanExit(*saver, "after a real move");
}

// With every monitor asked for, the test server's one monitor is the window's only screen.
TEST_F(PlayerWindow, FullScreenClosesOnAKeyAndOnAClick) {
  for (const char* monitors : {"--primary-monitor", "--all-monitors"})
    for (const char* input : {"key space", "click 1"}) {
      auto saver = Start({Packed("Lake.scr"), monitors, "/s"});
      ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << monitors << " " << input;
      XDoTool(input);
      ExpectCleanExit(*saver, input);
    }
}

// The player as built, started on its own, says what it is and ends; the same file named as a
// scene is a scene that does not load: black, closed by a key.
TEST_F(PlayerWindow, TheBarePlayerExplainsItselfAndAFileWithoutASceneShowsBlack) {
  const std::string exe = Home.File("Empty.scr");
  WritePackedPlayer(exe, {});  // the bare player: no container at all
  for (const char* mode : {"/S", "/C"}) {
    auto bare = Start({exe, mode});
    ASSERT_TRUE(bare->WaitExit(kStartMs)) << mode;
    EXPECT_EQ(bare->ExitCode, 1) << mode;
    EXPECT_EQ(bare->StderrText().find("lumiscape: This is the Lumiscape player without a scene"), 0u)
        << mode << ": " << bare->StderrText();
    EXPECT_TRUE(MappedTopLevels(D).empty()) << mode;
  }

  auto saver = Start({exe, "--scene", exe, "/S"});
  ASSERT_TRUE(WaitFor([&] { return MappedTopLevelOfSize(D, ScreenW, ScreenH) != 0; }, kStartMs))
      << saver->StderrText();
  const TBitmap32 shot = Grab(D);
  EXPECT_EQ(shot.Pixel(ScreenW / 2, ScreenH / 2) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.Pixel(3, 3) & 0xFFFFFF, 0u);
  XDoTool("key Escape");
  ExpectCleanExit(*saver, "no scene");
}

TEST_F(PlayerWindow, SecondInstanceEndsAtOnceAndTheFirstRunsOn) {
  const std::string exe = Packed("Lake.scr");
  auto first = Start({exe, "/S"});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs));
  const size_t windows = MappedTopLevels(D).size();
  for (const char* sw : {"/S", "/C", "/P"}) {
    auto second = Start({exe, sw, "1234"});
    ASSERT_TRUE(second->WaitExit(kStartMs)) << sw;
    EXPECT_EQ(second->ExitCode, 0) << sw;
    EXPECT_EQ(second->StderrText(), "") << sw;
  }
  EXPECT_EQ(MappedTopLevels(D).size(), windows);
  EXPECT_TRUE(first->Running());
  first->Signal(SIGTERM);
  ExpectCleanExit(*first, "SIGTERM");
}

TEST_F(PlayerWindow, StandAlonePlayerIgnoresInputAndClosesFromItsWindow) {
  auto player = Start({Packed("Lake.exe")});
  Window win = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        win = MappedTopLevelOfSize(D, 320, 200);
        return win != 0 && Near(Grab(D, win).Pixel(160, 100), kSceneColour);
      },
      kStartMs))
      << player->StderrText();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(D, win, &a));
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(D, win, DefaultRootWindow(D), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, (ScreenW - 320) / 2);
  EXPECT_EQ(y, (ScreenH - 200) / 2);

  MoveClickAndType(x + 100, y + 100);
  EXPECT_FALSE(player->WaitExit(700)) << "the stand-alone player closed on input";
  SendWindowClose(D, win);
  ExpectCleanExit(*player, "WM_DELETE_WINDOW");
}

// A scene larger than the screen: centring would put the window's top-left corner (and a window
// manager's title bar) above and left of the screen; it stays on the screen instead.
TEST_F(PlayerWindow, StandAloneWindowOfALargeSceneKeepsItsCornerOnTheScreen) {
  TSceneSpec sceneSpec;
  sceneSpec.Background.SetSize(ScreenW + 40, ScreenH + 60, kSceneColour);
  auto player = Start({Packed("Big.exe", sceneSpec)});
  Window win = 0;
  ASSERT_TRUE(WaitFor([&] { return (win = MappedTopLevelOfSize(D, ScreenW + 40, ScreenH + 60)) != 0; }, kStartMs))
      << player->StderrText();
  Window child;
  int x = -1, y = -1;
  XTranslateCoordinates(D, win, DefaultRootWindow(D), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SendWindowClose(D, win);
  ExpectCleanExit(*player, "WM_DELETE_WINDOW");
}

TEST_F(PlayerWindow, PreviewSqueezesTheBackgroundIntoAForeignWindow) {
  TSceneSpec sceneSpec;
  sceneSpec.Background.SetSize(721, 495, Color32(255, 220, 0, 0));
  for (int y = 0; y < 495; ++y)
    for (int x = 361; x < 721; ++x) sceneSpec.Background.Pixel(x, y) = Color32(255, 0, 0, 220);
  const std::string exe = Packed("Lake.scr", sceneSpec);
  // The host shows its window only after starting the preview: the preview waits for it.
  Window host = MakeHostWindow(152, 112, false);
  auto preview = Start({exe, "/P", std::to_string(host)});
  EXPECT_FALSE(preview->WaitExit(300));
  MapAndWait(host);
  ExpectCleanExit(*preview, "/P");
  const TBitmap32 shot = Grab(D, host);
  ASSERT_EQ(shot.Width(), 152);
  EXPECT_TRUE(Near(shot.Pixel(1, 1), Color32(255, 220, 0, 0), 40));
  EXPECT_TRUE(Near(shot.Pixel(70, 110), Color32(255, 220, 0, 0), 40));
  EXPECT_TRUE(Near(shot.Pixel(80, 1), Color32(255, 0, 0, 220), 40));
  EXPECT_TRUE(Near(shot.Pixel(150, 110), Color32(255, 0, 0, 220), 40));
  EXPECT_FALSE(FileExists(Runtime.File("~ZRTemp.ZRP")));
  XDestroyWindow(D, host);
}

TEST_F(PlayerWindow, PreviewOfAWindowThatGoesAwayEnds) {
  const std::string exe = Packed("Lake.scr");
  Window host = MakeHostWindow(152, 112, false);
  auto preview = Start({exe, "/P", std::to_string(host)});
  EXPECT_FALSE(preview->WaitExit(300));
  XDestroyWindow(D, host);
  XSync(D, False);
  ExpectCleanExit(*preview, "host window destroyed");

  auto noWindow = Start({exe, "/P", "123456789"});
  ExpectCleanExit(*noWindow, "no such window");
  auto badArg = Start({exe, "/P", "abc"});
  ASSERT_TRUE(badArg->WaitExit(kStartMs));
  EXPECT_NE(badArg->ExitCode, 0);
  EXPECT_NE(badArg->StderrText().find("abc"), std::string::npos);
}

TEST_F(PlayerWindow, HostedByXScreenSaverDrawsIntoItsWindowAndCleansUp) {
  struct Case {
    const char* how;
    bool env;
    bool destroyHost;
  } cases[] = {{"-window-id, SIGTERM", false, false},
               {"XSCREENSAVER_WINDOW, SIGINT", true, false},
               {"host window destroyed", false, true}};
  for (const auto& c : cases) {
    const std::string exe = Packed("Lake.scr");
    Window host = MakeHostWindow(400, 300);
    auto saver = c.env ? Start({exe}, {"XSCREENSAVER_WINDOW=0x" + [&] {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%lx", host);
      return std::string(buf);
    }()})
                       : Start({exe, "-window-id", std::to_string(host)});
    ASSERT_TRUE(WaitFor([&] { return Near(Grab(D, host).Pixel(200, 150), kSceneColour); }, kStartMs))
        << c.how << ": " << saver->StderrText();
    // The scene is stretched over the whole host window.
    EXPECT_TRUE(Near(Grab(D, host).Pixel(2, 2), kSceneColour)) << c.how;
    EXPECT_TRUE(Near(Grab(D, host).Pixel(397, 297), kSceneColour)) << c.how;
    // Input belongs to the host.
    XDoTool("mousemove 250 200");
    XDoTool("key space");
    EXPECT_FALSE(saver->WaitExit(500)) << c.how;
    if (c.destroyHost) {
      XDestroyWindow(D, host);
      XSync(D, False);
    } else {
      saver->Signal(c.env ? SIGINT : SIGTERM);
    }
    ExpectCleanExit(*saver, c.how);
    if (!c.destroyHost) XDestroyWindow(D, host);
  }
}

// Hosted with weather (nothing falls: no flakes), the frames are composed in the window's own
// image memory, rows as far apart as the window is wide: the picture lands in the middle of the
// window, square for square, with black around it.
TEST_F(PlayerWindow, HostedSaverComposesInTheWindowsImageAndPlacesItExactly) {
  TSceneSpec squares;
  squares.Background.SetSize(160, 120);
  const auto square = [](int32_t x, int32_t y) {
    const int32_t i = (x / 20) + 8 * (y / 20);
    return Color32(255, uint8_t(30 * (i % 8) + 20), uint8_t(40 * (i / 8) + 10), uint8_t(200 - 25 * (i % 8)));
  };
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 160; ++x) squares.Background.Pixel(x, y) = square(x, y);
  squares.Weather = TWeatherParam{1, 0, 10, 0, 0, 9};
  const std::string exe = Packed("Squares.scr", squares);
  Window host = MakeHostWindow(400, 300);
  auto saver = Start({exe, "-window-id", std::to_string(host), "--no-stretch"});
  // At (120, 90): the centre of the first square there.
  ASSERT_TRUE(WaitFor([&] { return Near(Grab(D, host).Pixel(130, 100), square(10, 10)); }, kStartMs))
      << saver->StderrText();
  WaitFor([] { return false; }, 300);  // a few more frames: only their changed parts are put
  const TBitmap32 shown = Grab(D, host);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      const bool inside = x >= 120 && x < 280 && y >= 90 && y < 210;
      if (!inside) {
        ASSERT_EQ(shown.Pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
      } else if ((x - 120) % 20 == 10 && (y - 90) % 20 == 10) {
        ASSERT_TRUE(Near(shown.Pixel(x, y), square(x - 120, y - 90))) << x << "," << y;
      }
    }
  saver->Signal(SIGTERM);
  ExpectCleanExit(*saver, "hosted");
  XDestroyWindow(D, host);
}

// A still scene paints nothing new from frame to frame: whatever wiped the host's window (another
// window over it, an unmap, the root window's own background) must be put back at the next frame,
// and a new size of the window is a new screen the scene is fitted to. The scene's left half is
// one colour and its right half another, so a stale corner, a hole of the window's white
// background or a picture of the old size all show.
TEST_F(PlayerWindow, HostedSaverRepaintsWhatWasExposedAndFitsANewSize) {
  constexpr TColor32 kLeft = Color32(255, 40, 160, 90), kRight = Color32(255, 200, 60, 30);
  TSceneSpec halves;
  halves.Background.SetSize(320, 200, kLeft);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 160; x < 320; ++x) halves.Background.Pixel(x, y) = kRight;
  const std::string exe = Packed("Halves.scr", halves);
  // Pixels of `win` (w x h) that are not what the stretched scene shows there; the fitting blends
  // a few columns at the seam.
  std::string firstWrong;
  const auto wrongPixels = [&](Window win, int w, int h) {
    const TBitmap32 shot = Grab(D, win);
    if (shot.Width() != w || shot.Height() != h) {
      firstWrong = "a grab of " + std::to_string(shot.Width()) + "x" + std::to_string(shot.Height());
      return w * h;
    }
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (std::abs(2 * x - w) <= 2 * (w / 160 + 4)) continue;
        if (!Near(shot.Pixel(x, y), 2 * x < w ? kLeft : kRight, 8) && wrong++ == 0)
          firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(shot.Pixel(x, y));
      }
    return wrong;
  };
  const auto cover = [&](int x, int y, int w, int h) {
    Window over = XCreateSimpleWindow(D, DefaultRootWindow(D), x, y, unsigned(w), unsigned(h), 0, 0,
                                      WhitePixel(D, DefaultScreen(D)));
    XSetWindowAttributes a;
    a.override_redirect = True;
    XChangeWindowAttributes(D, over, CWOverrideRedirect, &a);
    MapAndWait(over);
    WaitFor([] { return false; }, 500);
    XDestroyWindow(D, over);
    XSync(D, False);
  };

  Window host = MakeHostWindow(400, 300);  // at (50, 60) of the screen
  auto saver = Start({exe, "-window-id", std::to_string(host)});
  int wrong = 0;
  const auto settles = [&](Window win, int w, int h) {
    return WaitFor([&] { return (wrong = wrongPixels(win, w, h)) == 0; }, 3000);
  };
  ASSERT_TRUE(WaitFor([&] { return wrongPixels(host, 400, 300) == 0; }, kStartMs))
      << firstWrong << "; " << saver->StderrText();

  cover(150, 150, 200, 150);  // over the middle of the host's window
  EXPECT_TRUE(settles(host, 400, 300)) << wrong << " pixels wrong, the first " << firstWrong << ", after a window over it went away";

  XUnmapWindow(D, host);
  XSync(D, False);
  WaitFor([] { return false; }, 300);
  MapAndWait(host);
  EXPECT_TRUE(settles(host, 400, 300)) << wrong << " pixels wrong, the first " << firstWrong << ", after the window was mapped again";

  for (const auto& [w, h] : {std::pair{500, 350}, std::pair{260, 380}}) {
    XResizeWindow(D, host, unsigned(w), unsigned(h));
    XSync(D, False);
    EXPECT_TRUE(settles(host, w, h)) << wrong << " pixels wrong, the first " << firstWrong << ", at " << w << "x" << h;
  }
  cover(0, 0, 120, 120);  // over its top-left corner, at the new size
  EXPECT_TRUE(settles(host, 260, 380)) << wrong << " pixels wrong, the first " << firstWrong << ", after a window over its corner went away";
  saver->Signal(SIGTERM);
  ExpectCleanExit(*saver, "hosted");
  XDestroyWindow(D, host);

  // The root window: the server fills what a window leaves with the root's own background.
  auto rooted = Start({exe, "-root"});
  ASSERT_TRUE(WaitFor([&] { return wrongPixels(DefaultRootWindow(D), ScreenW, ScreenH) == 0; }, kStartMs))
      << firstWrong << "; " << rooted->StderrText();
  cover(ScreenW / 4, ScreenH / 4, ScreenW / 2, ScreenH / 3);
  EXPECT_TRUE(settles(DefaultRootWindow(D), ScreenW, ScreenH)) << wrong << " pixels of the root window wrong";
  rooted->Signal(SIGTERM);
  ExpectCleanExit(*rooted, "root");
}

// The window system follows what the session names: SDL stays on X11 once X11 is chosen (no
// Wayland probe, so no stray line from the Wayland library without a runtime folder), and a
// display that cannot be reached is named in the message.
TEST_F(PlayerWindow, TheWindowSystemChoiceAsksOnlyWhatTheSessionNamesAndNamesWhatFailed) {
  const std::string exe = Packed("Lake.scr");
  auto saver = Start({exe, "/S"}, {"XDG_RUNTIME_DIR=", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << saver->StderrText();
  XDoTool("key space");
  ExpectCleanExit(*saver, "X11 without a runtime folder");
  EXPECT_EQ(saver->StderrText(), "");

  int unused = 69;
  while (::access(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), F_OK) == 0) ++unused;
  const std::string noServer = ":" + std::to_string(unused);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message;
  } cases[] = {
      {{"/S"}, {"DISPLAY=" + noServer, "WAYLAND_DISPLAY="}, "cannot open the X display '" + noServer + "'"},
      {{"/C"}, {"DISPLAY=" + noServer, "WAYLAND_DISPLAY="}, "cannot open the X display '" + noServer + "'"},
      {{"-root"}, {"DISPLAY=" + noServer, "WAYLAND_DISPLAY="}, "cannot open the X display '" + noServer + "'"},
      {{"/S"}, {"DISPLAY=", "WAYLAND_DISPLAY="}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{"/C"}, {"DISPLAY=", "WAYLAND_DISPLAY="}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto p = Start(argv, c.env);
    const std::string what = c.args[0] + " with " + c.env[0];
    ASSERT_TRUE(p->WaitExit(kStartMs)) << what;
    EXPECT_EQ(p->ExitCode, 1) << what;
    EXPECT_NE(p->StderrText().find(c.message), std::string::npos) << what << ": " << p->StderrText();
    EXPECT_TRUE(RuntimeEntries().empty()) << what << ": files left behind";
  }
}

TEST_F(PlayerWindow, HostedPlayersRunSideBySideEachWithItsFolderAndItsSettings) {
  const std::string exe = Packed("Lake.scr");
  Window left = MakeHostWindow(400, 300), right = MakeHostWindow(400, 300);
  XMoveWindow(D, right, 500, 60);
  XSync(D, False);
  // As XScreenSaver starts them, one per monitor; one of them told not to stretch.
  auto a = Start({exe, "--root", "-window-id", std::to_string(left)});
  auto b = Start({exe, "--window-id", std::to_string(right), "--no-stretch"});
  auto shows = [&](Window w) { return Near(Grab(D, w).Pixel(200, 150), kSceneColour); };
  ASSERT_TRUE(WaitFor([&] { return shows(left) && shows(right); }, kStartMs)) << a->StderrText() << b->StderrText();
  EXPECT_TRUE(Near(Grab(D, left).Pixel(2, 2), kSceneColour));
  EXPECT_TRUE(Near(Grab(D, right).Pixel(2, 2), Color32(255, 0, 0, 0)));  // 320 x 200, centred
  EXPECT_FALSE(a->WaitExit(300));
  EXPECT_FALSE(b->WaitExit(10));
  const std::string folderA = "Lake.scr-" + std::to_string(a->Pid());
  const std::vector<std::string> both = {folderA, folderA + ".lock", "Lake.scr-" + std::to_string(b->Pid()),
                                         "Lake.scr-" + std::to_string(b->Pid()) + ".lock"};
  for (const auto& name : both) EXPECT_TRUE(std::filesystem::exists(Runtime.File(name))) << name;

  // A player killed outright leaves its folder; the next hosted start of the scene clears it.
  a->Signal(SIGKILL);
  ASSERT_TRUE(a->WaitExit(kStartMs));
  ASSERT_TRUE(DirectoryExists(Runtime.File(folderA)));
  auto c = Start({exe, "-window-id", std::to_string(left)});
  ASSERT_TRUE(WaitFor([&] { return !DirectoryExists(Runtime.File(folderA)); }, kStartMs));
  EXPECT_TRUE(DirectoryExists(Runtime.File("Lake.scr-" + std::to_string(b->Pid()))));  // alive: kept
  b->Signal(SIGTERM);
  c->Signal(SIGTERM);
  ASSERT_TRUE(b->WaitExit(kStartMs));
  ExpectCleanExit(*c, "both players");
  EXPECT_EQ(b->ExitCode, 0) << b->StderrText();
  XDestroyWindow(D, left);
  XDestroyWindow(D, right);
}

TEST_F(PlayerWindow, TheWindowSystemGetsTheTitleInUtf8) {
  TSceneSpec sceneSpec = DefaultSpec();
  sceneSpec.Title = "Caf\xE9 au lac";
  auto p = Start({Packed("Cafe.scr", sceneSpec), "/S"});
  const Atom name = XInternAtom(D, "_NET_WM_NAME", False), utf8 = XInternAtom(D, "UTF8_STRING", False);
  std::string title;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window w : MappedTopLevels(D)) {
          Atom type;
          int format;
          unsigned long count, after;
          unsigned char* data = nullptr;
          if (XGetWindowProperty(D, w, name, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success &&
              data) {
            title.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
            if (title != "Lumiscape Screensaver") return true;
          }
        }
        return false;
      },
      kStartMs));
  EXPECT_EQ(title, "Café au lac");
  XDoTool("key space");
  ExpectCleanExit(*p, "full screen");
}

TEST_F(PlayerWindow, ModesWithoutAWindow) {
  const std::string exe = Packed("Lake.scr");
  const std::vector<std::string> cases[] = {{"/A", "123"}, {"/X"}, {"--version"}};
  for (const auto& args : cases) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    auto p = Start(argv);
    ASSERT_TRUE(p->WaitExit(kStartMs));
    EXPECT_EQ(p->ExitCode, 0);
    EXPECT_EQ(p->StderrText(), "") << args[0];
  }
  EXPECT_TRUE(MappedTopLevels(D).empty());
  EXPECT_TRUE(RuntimeEntries().empty());
}

TEST_F(PlayerWindow, SceneFolderThatCannotBeMadeFailsWithAMessage) {
  const std::string exe = Packed("Lake.scr");
  WriteFile(Runtime.File("Lake.scr"), "in the way");
  auto saver = Start({exe, "/S"});
  ASSERT_TRUE(saver->WaitExit(kStartMs));
  EXPECT_NE(saver->ExitCode, 0);
  EXPECT_NE(saver->StderrText().find("cannot start the scene"), std::string::npos) << saver->StderrText();
  EXPECT_EQ(ReadFile(Runtime.File("Lake.scr")), "in the way");
}

TEST_F(PlayerWindow, AnXServerThatGoesAwayLeavesNoSceneBehind) {
  const std::string exe = Packed("Lake.scr");
  for (const char* mode : {"/S", "-root"}) {
    // A private server of its own: this one is killed under the running saver.
    auto exists = [](const std::string& p) { return ::access(p.c_str(), F_OK) == 0; };
    int n = 150;
    auto taken = [&](int k) {
      return exists("/tmp/.X" + std::to_string(k) + "-lock") || exists("/tmp/.X11-unix/X" + std::to_string(k));
    };
    while (n < 250 && taken(n)) ++n;
    const std::string display = ":" + std::to_string(n);
    TChild server({"/usr/bin/Xvfb", display, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    ASSERT_TRUE(WaitFor([&] { return exists("/tmp/.X11-unix/X" + std::to_string(n)); }, kStartMs))
        << mode << ": " << server.StderrText();
    auto saver = Start({exe, mode}, {"DISPLAY=" + display});
    ASSERT_TRUE(WaitFor([&] { return !RuntimeEntries().empty(); }, kStartMs)) << mode;
    server.Signal(SIGTERM);
    ASSERT_TRUE(server.WaitExit(kStartMs)) << mode;
    ASSERT_TRUE(saver->WaitExit(kStartMs)) << mode;
    EXPECT_FALSE(saver->Signalled) << mode << ": ended by a signal, not by its own clean-up";
    EXPECT_TRUE(RuntimeEntries().empty()) << mode << ": files left behind";
  }
}

}  // namespace
