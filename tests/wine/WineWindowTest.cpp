// The Windows player under Wine on the test's X server: the full-screen saver, the host preview and
// the settings dialog, started the way Windows' screen-saver host starts a .scr, driven by
// xdotool, with the scene folder checked in the Windows temporary folder inside the Wine prefix.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <filesystem>
#include <memory>

#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

constexpr int kStartMs = 30000;  // Wine starts slowly on a busy machine
constexpr TColor32 kSceneColour = Color32(255, 40, 160, 90);
const std::string kBuild = LUMI_WINDOWS_BUILD;
const std::string kWine = "/usr/lib/wine/wine64";

bool Near(TColor32 c, TColor32 want, int tol = 24) {
  return std::abs(RedOf(c) - RedOf(want)) <= tol && std::abs(GreenOf(c) - GreenOf(want)) <= tol &&
         std::abs(BlueOf(c) - BlueOf(want)) <= tol;
}

std::string Prefix() {
  const char* p = std::getenv("WINEPREFIX");
  return p && *p ? p : kBuild + "/wineprefix";
}

// C:\users\<user>\Temp\ of the prefix, where GetTempPath points.
std::string WindowsTemp() {
  for (const auto& e : std::filesystem::directory_iterator(Prefix() + "/drive_c/users"))
    if (e.is_directory() && e.path().filename() != "Public") return e.path().string() + "/Temp/";
  return {};
}

class WineSaver : public ::testing::Test {
 protected:
  Display* D = nullptr;
  TempDir Home;
  int ScreenW = 0, ScreenH = 0;

  void SetUp() override {
    ASSERT_TRUE(FileExists(kBuild + "/lumiscape.exe")) << "build the Windows player first: scripts/build-windows";
    ASSERT_TRUE(FileExists(kWine)) << "wine64 is missing: scripts/install-deps";
    ASSERT_TRUE(DirectoryExists(Prefix() + "/drive_c")) << "no Wine prefix at " << Prefix();
    D = XOpenDisplay(nullptr);
    ASSERT_NE(D, nullptr) << "these tests need an X server ($DISPLAY)";
    ScreenW = DisplayWidth(D, DefaultScreen(D));
    ScreenH = DisplayHeight(D, DefaultScreen(D));
    XDoTool("mousemove 10 10");
    ASSERT_FALSE(WindowsTemp().empty());
    TempBefore = TempEntries();
  }
  void TearDown() override {
    if (D) XCloseDisplay(D);
  }

  // The Windows player with the scene appended, as the tool packs it.
  std::string Packed(const std::string& name) {
    TSceneSpec scene;
    scene.Background.SetSize(320, 200, kSceneColour);
    const auto player = ReadFileBytes(kBuild + "/lumiscape.exe");
    const std::string path = Home.File(name);
    WriteSceneFile(path, SceneContainer(scene), player ? *player : std::vector<uint8_t>{});
    return path;
  }
  std::unique_ptr<TChild> Wine(std::vector<std::string> args) {
    args.insert(args.begin(), kWine);
    return std::make_unique<TChild>(args, std::vector<std::string>{"WINEPREFIX=" + Prefix(), "WINEDEBUG=-all"});
  }
  std::vector<std::string> TempEntries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(WindowsTemp())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool ScreenShowsScene() {
    const TBitmap32 shot = Grab(D);
    return Near(shot.Pixel(ScreenW / 2, ScreenH / 2), kSceneColour);
  }
  void ExpectCleanExit(TChild& child, const std::string& what) {
    ASSERT_TRUE(child.WaitExit(kStartMs)) << what << ": still running";
    EXPECT_EQ(child.ExitCode, 0) << what << ": " << child.StderrText();
    EXPECT_EQ(TempEntries(), TempBefore) << what << ": files left in the Windows temporary folder";
  }
  std::vector<std::string> TempBefore;
};

TEST_F(WineSaver, FullScreenShowsTheSceneAndInputClosesItLeavingNoFolder) {
  const std::string scr = Packed("Lake.scr");
  for (const char* input : {"key space", "click 1"}) {
    auto saver = Wine({scr, "/S"});
    ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs))
        << input << ": " << (saver->Running() ? "running" : "exited with " + std::to_string(saver->ExitCode)) << " "
        << saver->StderrText();
    EXPECT_NE(TempEntries(), TempBefore) << "the scene folder while it runs";
    // One-pixel steps: more than the five skipped moves, none beyond the tolerance.
    XDoTool("mousemove 600 400");
    for (int i = 0; i < 8; ++i) XDoTool("mousemove_relative 1 1");
    EXPECT_FALSE(saver->WaitExit(700)) << "closed on moves of one pixel";
    XDoTool(input);
    ExpectCleanExit(*saver, input);
  }
}

TEST_F(WineSaver, AMouseMoveClosesTheSaverAfterTheSkippedMoves) {
  auto saver = Wine({Packed("Lake.scr"), "/s"});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << saver->StderrText();
  XDoTool("mousemove 600 400");
  for (int i = 0; i < 6; ++i) XDoTool("mousemove_relative 1 0");
  EXPECT_FALSE(saver->WaitExit(300)) << "one-pixel moves close nothing";
  // Wine may fold quick moves into one message, so the skipped moves can outlast the small ones:
  // real moves go on, left and right, until the saver has seen enough of them.
  for (int i = 0; i < 12 && saver->Running(); ++i) {
    XDoTool(i % 2 ? "mousemove_relative -- -40 0" : "mousemove_relative 40 0");
    saver->WaitExit(250);
  }
  ExpectCleanExit(*saver, "a real move");
}

TEST_F(WineSaver, ASecondStartOfAnyModeEndsAtOnceWhileTheSaverRuns) {
  const std::string scr = Packed("Lake.scr");
  auto first = Wine({scr, "/S"});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << first->StderrText();
  for (const char* sw : {"/S", "/C", "/P"}) {
    auto second = Wine({scr, sw, "1234"});
    ASSERT_TRUE(second->WaitExit(kStartMs)) << sw;
    EXPECT_EQ(second->ExitCode, 0) << sw;
  }
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(ScreenShowsScene());
  XDoTool("key Escape");
  ExpectCleanExit(*first, "the first saver");
}

TEST_F(WineSaver, AnExeIsTheStandAlonePlayerInAWindowThatInputDoesNotClose) {
  const std::string exe = Home.File("Lake.exe");
  std::filesystem::copy_file(Packed("Lake.scr"), exe);
  auto player = Wine({exe});
  Window win = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        win = MappedTopLevelOfSize(D, 320, 200);
        return win != 0 && Near(Grab(D, win).Pixel(160, 100), kSceneColour);
      },
      kStartMs))
      << player->StderrText();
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

TEST_F(WineSaver, PreviewDrawsTheStillIntoTheHostWindowAndEnds) {
  const std::string scr = Packed("Lake.scr");
  // The host's handle as the argument after the switch, in either letter case.
  for (const std::vector<std::string>& form : {std::vector<std::string>{"/p"}, std::vector<std::string>{"/P"}}) {
    const std::string handleFile = Home.File("hwnd.txt");
    DeleteFileIfExists(handleFile);
    auto host = Wine({kBuild + "/preview-host.exe", handleFile, "50", "60", "152", "112"});
    ASSERT_TRUE(WaitFor([&] { return FileExists(handleFile); }, kStartMs)) << host->StderrText();
    std::string handle = ReadFile(handleFile);
    while (!handle.empty() && (handle.back() == '\n' || handle.back() == '\r')) handle.pop_back();
    ASSERT_TRUE(WaitFor([&] { return Near(Grab(D).Pixel(50 + 76, 60 + 56), 0xFFFFFFFFu, 8); }, kStartMs));

    std::vector<std::string> args{scr};
    args.insert(args.end(), form.begin(), form.end());
    args.push_back(handle);
    auto preview = Wine(args);
    ExpectCleanExit(*preview, form[0]);
    const TBitmap32 shot = Grab(D);
    for (auto [x, y] : {std::pair{50 + 2, 60 + 2}, std::pair{50 + 76, 60 + 56}, std::pair{50 + 149, 60 + 109}})
      EXPECT_TRUE(Near(shot.Pixel(x, y), kSceneColour)) << form[0] << " at " << x << "," << y;
    EXPECT_TRUE(Near(shot.Pixel(50 + 160, 60 + 56), 0xFF000000u, 8)) << "drawn outside the host's window";
    host.reset();
  }
}

TEST_F(WineSaver, ConfigDialogOkWritesTheSettingsBesideTheScrAndCancelDoesNot) {
  const std::string scr = Packed("Lake.scr");
  const std::string ini = Home.File("Lake.ini");
  for (const char* key : {"Escape", "Return"}) {
    auto dialog = Wine({scr, "/c"});
    ASSERT_TRUE(WaitFor([&] { return XDoTool("search --onlyvisible --name ^Configuration$"); }, kStartMs))
        << dialog->StderrText();
    XDoTool("search --onlyvisible --name ^Configuration$ windowfocus --sync");
    XDoTool(std::string("key ") + key);
    ExpectCleanExit(*dialog, key);
    EXPECT_EQ(FileExists(ini), std::string(key) == "Return") << key;
  }
  const std::string text = ReadFile(ini);
  for (const char* k : {"Speed=", "Stretch=", "Sound=", "Music=", "ShowClock=", "ClockPos="})
    EXPECT_NE(text.find(k), std::string::npos) << k << " missing from\n" << text;
}

}  // namespace
