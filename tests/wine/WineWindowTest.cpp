// The Windows player under Wine on the test's X server: the full-screen saver, the host preview and
// the settings dialog, started the way Windows' screen-saver host starts a .scr, driven by
// xdotool, with the scene folder checked in the Windows temporary folder inside the Wine prefix.
// GoogleTest before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "settings/ConfigLayout.hpp"
#include "settings/UserSettings.hpp"
#include "support/TempDir.hpp"
#include "window/X11TestSupport.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {

constexpr int kStartMs = 30000;  // Wine starts slowly on a busy machine
constexpr TColor32 kSceneColour = Color32(255, 40, 160, 90);
const std::string kBuild = LUMI_WINDOWS_BUILD;
const std::string kWine = "/usr/lib/wine/wine64";
constexpr char kAppTitle[] = "Lumiscape Screensaver";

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

// What the whole output of a command says, and its exit code.
struct TRun {
  int Code = -1;
  std::string Out;
};
TRun RunCommand(const std::string& command) {
  TRun run;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.Out.append(buf, n);
  const int status = pclose(p);
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// win-probe.exe (built with the Windows programs) under Wine: what Windows itself reads.
TRun Probe(const std::string& what, const std::string& arg) {
  return RunCommand("WINEPREFIX='" + Prefix() + "' WINEDEBUG=-all " + kWine + " '" + kBuild + "/win-probe.exe' " +
                    what + " '" + arg + "' 2>/dev/null");
}

struct TProbedControl {
  std::string Class, Text, State;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int TextWidth = 0;  // the text's extent in the control's font
  std::string CentreArgs() const {
    return std::to_string((Left + Right) / 2) + " " + std::to_string((Top + Bottom) / 2);
  }
};

// A visible top-level window as win-probe reads it: frame, client size, work area, controls.
struct TProbedWindow {
  bool Found = false;
  int Frame[4] = {}, Work[4] = {};
  int ClientWidth = 0, ClientHeight = 0;
  std::vector<TProbedControl> Controls;

  const TProbedControl* Control(const std::string& cls, const std::string& textPart) const {
    for (const TProbedControl& c : Controls)
      if (strcasecmp(c.Class.c_str(), cls.c_str()) == 0 && c.Text.find(textPart) != std::string::npos) return &c;
    return nullptr;
  }
};

TProbedWindow ProbeWindow(const std::string& title) {
  TProbedWindow w;
  const TRun run = Probe("window", title);
  if (run.Code != 0) return w;
  w.Found = true;
  std::istringstream lines(run.Out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "frame") in >> w.Frame[0] >> w.Frame[1] >> w.Frame[2] >> w.Frame[3];
    if (key == "work") in >> w.Work[0] >> w.Work[1] >> w.Work[2] >> w.Work[3];
    if (key == "client") in >> w.ClientWidth >> w.ClientHeight;
    if (key == "control") {
      std::vector<std::string> f;
      std::istringstream cols(line);
      std::string col;
      while (std::getline(cols, col, '\t')) f.push_back(col);
      if (f.size() != 9) continue;
      w.Controls.push_back(
          {f[1], f[2], f[7], std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[8])});
    }
  }
  return w;
}

// A path of this machine as the Windows programs name it: on drive Z:, Wine's root folder.
std::string WindowsPath(const std::string& path) {
  std::string w = "Z:" + path;
  std::replace(w.begin(), w.end(), '/', '\\');
  return w;
}

// The lines a Windows console program printed, without their carriage returns.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The DPI of the programs started from now on (LogPixels of the prefix's user, which a Windows
// program reads when it starts); 96, Wine's own, again when it goes.
class TWineDpi {
 public:
  explicit TWineDpi(int dpi) : Ok(Set(dpi)) {}
  ~TWineDpi() { Set(96); }
  TWineDpi(const TWineDpi&) = delete;
  TWineDpi& operator=(const TWineDpi&) = delete;
  const bool Ok;

 private:
  static bool Set(int dpi) {
    return RunCommand("WINEPREFIX='" + Prefix() + "' WINEDEBUG=-all " + kWine +
                      " reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " + std::to_string(dpi) +
                      " /f >/dev/null 2>&1")
               .Code == 0;
  }
};

// Where a check box's picture on the screen differs from its background, column by column: its
// check glyph, then, after a gap, its caption. -1 where there is none.
struct TCaptionInk {
  int First = -1, Last = -1;  // the caption's first and last columns
};
TCaptionInk CaptionInk(const TBitmap32& shot, const TProbedControl& box) {
  const int left = std::max(box.Left, 0), right = std::min(box.Right, int(shot.Width()));
  const int top = std::max(box.Top, 0), bottom = std::min(box.Bottom, int(shot.Height()));
  // The background: the colour most of the box shows.
  std::map<TColor32, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ++counts[shot.Pixel(x, y) | 0xFF000000u];
  TColor32 face = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) face = colour, most = n;
  const auto inked = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (!Near(shot.Pixel(x, y), face, 40)) return true;
    return false;
  };
  TCaptionInk ink;
  int x = left;
  while (x < right && !inked(x)) ++x;  // before the glyph
  while (x < right && inked(x)) ++x;   // the glyph
  while (x < right && !inked(x)) ++x;  // the gap
  if (x == right) return ink;
  ink.First = x;
  for (int r = right - 1; r >= x; --r)
    if (inked(r)) {
      ink.Last = r;
      break;
    }
  return ink;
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

  // What is wrong with a scene: nothing; its project file's magic, so that the container unpacks
  // and the project does not load; or the project's name in the header, one Windows cannot give a
  // file, so that there is no project file to open.
  enum class TSpoilt { Nothing, ProjectMagic, ProjectName };
  // The Windows player with the scene appended, as the tool packs it.
  std::string Packed(const std::string& name, int width = 320, int height = 200, TSpoilt spoilt = TSpoilt::Nothing) {
    TSceneSpec scene;
    scene.Background.SetSize(width, height, kSceneColour);
    std::vector<uint8_t> container = SceneContainer(scene);
    // The same number of bytes in place of the others: the container's sizes stay right.
    const auto replace = [&](const std::string& from, const std::string& to) {
      const auto at = std::search(container.begin(), container.end(), from.begin(), from.end());
      if (at != container.end()) std::copy(to.begin(), to.end(), at);
    };
    if (spoilt == TSpoilt::ProjectMagic) replace("ZR060697", "XR060697");
    if (spoilt == TSpoilt::ProjectName) replace("Res1=ZRTemp.zrp", "Res1=ZRTemp.zr.");
    const auto player = ReadFileBytes(kBuild + "/lumiscape.exe");
    const std::string path = Home.File(name);
    WriteSceneFile(path, container, player ? *player : std::vector<uint8_t>{});
    return path;
  }
  // Clicks the button captioned `caption` of the visible window titled `title`, once it shows.
  bool ClickButtonOf(const std::string& title, const std::string& caption) {
    TProbedWindow w;
    if (!WaitFor([&] { return (w = ProbeWindow(title)).Control("Button", caption) != nullptr; }, kStartMs)) return false;
    return XDoTool("mousemove " + w.Control("Button", caption)->CentreArgs() + " click 1");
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

// The test's X server has one monitor: with every monitor asked for, the saver is that monitor's
// window as before (the primary screen of the window), showing the scene and closing on input.
TEST_F(WineSaver, EveryMonitorOnASingleMonitorShowsTheSceneAndClosesOnInput) {
  const std::string scr = Packed("Lake.scr");
  WriteFile(Home.File("Lake.ini"), "[Config]\r\nAllMonitors=1\r\n");
  auto saver = Wine({scr, "/S"});
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsScene(); }, kStartMs)) << saver->StderrText();
  const TBitmap32 shot = Grab(D);
  EXPECT_TRUE(Near(shot.Pixel(ScreenW / 4, ScreenH / 4), kSceneColour)) << "the scene is fitted to the whole monitor";
  XDoTool("mousemove 600 400 click 1");
  ExpectCleanExit(*saver, "a click");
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
    // The monitors' check box lined up with the others, above the buttons.
    const TProbedWindow probed = ProbeWindow("Configuration");
    const auto* monitors = probed.Control("Button", "Show on every monitor");
    const auto* stretch = probed.Control("Button", "Stretch");
    const auto* ok = probed.Control("Button", "OK");
    ASSERT_TRUE(monitors && stretch && ok) << key;
    EXPECT_EQ(monitors->Left, stretch->Left);
    EXPECT_LE(monitors->Bottom, ok->Top);
    XDoTool("search --onlyvisible --name ^Configuration$ windowfocus --sync");
    XDoTool(std::string("key ") + key);
    ExpectCleanExit(*dialog, key);
    EXPECT_EQ(FileExists(ini), std::string(key) == "Return") << key;
  }
  const std::string text = ReadFile(ini);
  for (const char* k : {"Speed=", "Stretch=", "Sound=", "Music=", "ShowClock=", "ClockPos=", "AllMonitors=0"})
    EXPECT_NE(text.find(k), std::string::npos) << k << " missing from\n" << text;
}

}  // namespace

namespace {

// A start of the saver that cannot go on tells why in a message box naming the scene file, which
// waits for the user; the saver ends after it (the folder case) or plays black (the broken
// scenes, as any scene that does not load). A path in the box is in Windows' form throughout.
TEST_F(WineSaver, AStartFailureOfTheSaverIsAMessageBoxNamingTheFileAndTheReason) {
  struct Case {
    const char* name;
    bool blockFolder;  // a plain file where the scene folder would go
    TSpoilt spoilt;
    const char* reason;
    const char* path;  // a path the reason names
    int exitCode;
    bool playsAfterwards;
  };
  const Case cases[] = {
      {"Blocked.scr", true, TSpoilt::Nothing, "Unable to create folder", "\\Temp\\Blocked.scr", 1, false},
      {"Broken.scr", false, TSpoilt::ProjectMagic, "Incorrect Project File!", "", 0, true},
      {"Unnamed.scr", false, TSpoilt::ProjectName, "Cannot open file", "\\Temp\\Unnamed.scr\\ZRTemp.zr.", 0, true},
  };
  for (const Case& c : cases) {
    const std::string scr = Packed(c.name, 320, 200, c.spoilt);
    const std::string blocker = WindowsTemp() + c.name;
    if (c.blockFolder) WriteFile(blocker, "in the way");
    auto saver = Wine({scr, "/S"});
    TProbedWindow box;
    ASSERT_TRUE(WaitFor([&] { return (box = ProbeWindow(kAppTitle)).Control("Static", c.reason) != nullptr; },
                        kStartMs))
        << c.name << ": no box; " << (saver->Running() ? "running" : saver->StderrText());
    EXPECT_NE(box.Control("Static", c.name), nullptr) << c.name << ": the box does not name the file";
    const std::string text = box.Control("Static", c.reason)->Text;
    EXPECT_NE(text.find(c.path), std::string::npos) << c.name << ": " << text;
    EXPECT_EQ(text.find('/'), std::string::npos) << c.name << ": " << text;
    EXPECT_FALSE(saver->WaitExit(500)) << c.name << ": the box must wait for the user";
    ASSERT_TRUE(ClickButtonOf(kAppTitle, "OK")) << c.name;
    if (c.playsAfterwards) {
      ASSERT_TRUE(WaitFor([&] { return Near(Grab(D).Pixel(ScreenW / 2, ScreenH / 2), 0xFF000000u, 8); }, kStartMs));
      EXPECT_FALSE(saver->WaitExit(300)) << c.name << ": the black saver goes on until input";
      XDoTool("key space");
    }
    ASSERT_TRUE(saver->WaitExit(kStartMs)) << c.name << ": still running after the box";
    EXPECT_EQ(saver->ExitCode, c.exitCode) << c.name;
    EXPECT_NE(saver->StderrText().find(c.reason), std::string::npos) << c.name << ": " << saver->StderrText();
    DeleteFileIfExists(blocker);
    EXPECT_EQ(TempEntries(), TempBefore) << c.name;
  }
}

// The host's preview runs inside the host's settings window: its failure never pops up a box
// (one would keep the process alive until answered) and goes to standard error.
TEST_F(WineSaver, TheHostPreviewReportsItsFailureWithoutAMessageBox) {
  auto preview = Wine({Packed("Lake.scr"), "/P", "nonsense"});
  ASSERT_TRUE(preview->WaitExit(kStartMs)) << "waiting on a box?";
  EXPECT_EQ(preview->ExitCode, 1);
  EXPECT_NE(preview->StderrText().find("'nonsense' is not a valid window handle"), std::string::npos)
      << preview->StderrText();
}

// A click on the speed track bar's thumb that does not move it is no change: Auto Preview stays
// ticked. A real move still stops the preview.
TEST_F(WineSaver, ClickingTheSpeedThumbWithoutMovingItKeepsTheAutoPreview) {
  auto dialog = Wine({Packed("Lake.scr"), "/c"});
  TProbedWindow w;
  ASSERT_TRUE(WaitFor([&] { return (w = ProbeWindow("Configuration")).Control("Button", "Auto Preview"); }, kStartMs))
      << dialog->StderrText();
  const TProbedControl* bar = w.Control("msctls_trackbar32", "");
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->State, "position 10") << "no settings file: 100 %";
  const auto state = [&](const std::string& cls, const std::string& text) {
    const TProbedWindow now = ProbeWindow("Configuration");
    const TProbedControl* c = now.Control(cls, text);
    return c ? c->State : std::string("gone");
  };

  XDoTool("mousemove " + w.Control("Button", "Auto Preview")->CentreArgs() + " click 1");
  ASSERT_TRUE(WaitFor([&] { return state("Button", "Auto Preview") == "checked"; }, 5000));
  // The thumb of position 10 of 0..20 sits in the middle of the bar, in its upper part (the ticks
  // are below it).
  const int thumbX = (bar->Left + bar->Right) / 2, thumbY = bar->Top + (bar->Bottom - bar->Top) / 3;
  const std::string thumb = std::to_string(thumbX) + " " + std::to_string(thumbY);
  XDoTool("mousemove " + thumb + " click 1");
  XDoTool("mousemove " + thumb + " mousedown 1 sleep 0.3 mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(state("msctls_trackbar32", ""), "position 10") << "the click missed the thumb";
  EXPECT_EQ(state("Button", "Auto Preview"), "checked") << "a click without a move unticked Auto Preview";

  XDoTool("mousemove " + thumb + " mousedown 1 mousemove_relative 30 0 sleep 0.2 mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return state("msctls_trackbar32", "") != "position 10"; }, 5000)) << "the drag";
  EXPECT_TRUE(WaitFor([&] { return state("Button", "Auto Preview") == "unchecked"; }, 5000));
  XDoTool("search --onlyvisible --name ^Configuration$ windowfocus --sync key Escape");
  ExpectCleanExit(*dialog, "Escape");
}

// Each check box of the settings dialog is as wide as its caption at the monitor's DPI: on the
// screen the caption runs the width its font gives it and ends before the box does.
TEST_F(WineSaver, TheSettingsCheckBoxesShowTheirWholeCaptionsAtEachDpi) {
  const std::string scr = Packed("Lake.scr");
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const TWineDpi setting(dpi);
    ASSERT_TRUE(setting.Ok);
    auto dialog = Wine({scr, "/c"});
    TProbedWindow w;
    ASSERT_TRUE(
        WaitFor([&] { return (w = ProbeWindow("Configuration")).Control("Button", "Auto Preview"); }, kStartMs))
        << dialog->StderrText();
    ASSERT_EQ(w.ClientWidth, kConfigDesignWidth * dpi / 96) << "the dialog is not laid out at this DPI";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // painted
    const TBitmap32 shot = Grab(D);
    // The letters' ink may fall short of their advance by a little at either end.
    const int bearings = 3 * dpi / 96;
    int boxes = 0;
    for (const TConfigControl& c : kConfigControls) {
      if (c.Role != TConfigRole::CheckBox) continue;
      ++boxes;
      const TProbedControl* box = w.Control("Button", c.Caption);
      ASSERT_NE(box, nullptr) << c.Caption;
      ASSERT_GT(box->TextWidth, 0) << c.Caption;
      const TCaptionInk ink = CaptionInk(shot, *box);
      ASSERT_GE(ink.First, 0) << c.Caption << ": no caption on the screen";
      EXPECT_GE(ink.Last - ink.First + 1, box->TextWidth - bearings)
          << c.Caption << ": the caption is cut; drawn from " << ink.First << " to " << ink.Last << " of a box from "
          << box->Left << " to " << box->Right << ", the text " << box->TextWidth << " wide";
      EXPECT_LT(ink.Last, box->Right - 1) << c.Caption << ": the caption runs into the box's right edge";
    }
    EXPECT_EQ(boxes, 7);
    XDoTool("search --onlyvisible --name ^Configuration$ windowfocus --sync key Escape");
    ExpectCleanExit(*dialog, "Escape");
  }
}

// A stand-alone window as large as the screen would be centred with its title bar above the
// screen's top edge: the frame's corner stays on the work area, where the bar can be dragged.
TEST_F(WineSaver, AStandAloneWindowAsLargeAsTheScreenKeepsItsTitleBarOnTheWorkArea) {
  const std::string exe = Home.File("Wide.exe");
  std::filesystem::copy_file(Packed("Wide.scr", ScreenW, ScreenH), exe);
  auto player = Wine({exe});
  TProbedWindow w;
  ASSERT_TRUE(WaitFor([&] { return (w = ProbeWindow("Harbour at Dusk")).ClientWidth == ScreenW; }, kStartMs))
      << player->StderrText();
  // (Windows caps a window's height at the screen's plus its frame, so the client may be a little
  // shorter than asked.)
  EXPECT_GE(w.Frame[0], w.Work[0]);
  EXPECT_GE(w.Frame[1], w.Work[1]);
  EXPECT_EQ(Probe("close", "Harbour at Dusk").Code, 0);
  ExpectCleanExit(*player, "WM_CLOSE");
}

// Both programs carry what Explorer and the loader read: the manifest (themed controls, DPI
// awareness), the icon in every size, and the version information.
TEST(WinePrograms, CarryTheirManifestIconAndVersion) {
  for (const char* program : {"lumiscape.exe", "lumiscape-tool.exe"}) {
    const TRun run = Probe("resources", kBuild + "/" + program);
    ASSERT_EQ(run.Code, 0) << program;
    const std::string& out = run.Out;
    for (const char* part : {"manifest-begin", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "icon-sizes 16 32 48 256",
                             "icon-loaded 16 16x16", "icon-loaded 32 32x32", "icon-loaded 48 48x48",
                             "icon-loaded 256 256x256", "version ProductName=Lumiscape",
                             "version ProductVersion=" LUMI_PROJECT_VERSION, "version FileVersion=" LUMI_PROJECT_VERSION,
                             "version-fixed " LUMI_PROJECT_VERSION ".0", "version FileDescription=Lumiscape "})
      EXPECT_NE(out.find(part), std::string::npos) << program << ": no " << part << " in\n" << out;
    EXPECT_NE(out.find(std::string("version OriginalFilename=") + program), std::string::npos) << program;
  }
}

// The download: one zip with the player, the tool, the demo scene as a screensaver and a
// README; the scene plays full screen.
TEST_F(WineSaver, TheZipHoldsThePlayerTheToolTheDemoSceneAndAReadme) {
  const std::string name = std::string("lumiscape-") + LUMI_PROJECT_VERSION + "-win64";
  const std::string zip = kBuild + "/" + name + ".zip";
  ASSERT_TRUE(FileExists(zip)) << "make it with scripts/build-windows";
  const TRun unzip = RunCommand("python3 -m zipfile -e '" + zip + "' '" + Home.Path() + "' 2>&1");
  ASSERT_EQ(unzip.Code, 0) << unzip.Out;
  std::set<std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Home.Path()))
    if (e.is_regular_file()) entries.insert(std::filesystem::relative(e.path(), Home.Path()).string());
  EXPECT_EQ(entries, (std::set<std::string>{name + "/Forest.scr", name + "/README.txt", name + "/lumiscape-tool.exe",
                                            name + "/lumiscape.exe"}));
  const std::string dir = Home.Path() + "/" + name + "/";
  const std::string readme = ReadFile(dir + "README.txt");
  for (const char* part : {"Install", "Forest.ini", "lumiscape-tool pack", "\r\n"})
    EXPECT_NE(readme.find(part), std::string::npos) << part;
  // Every key of the settings file, as the player writes them, each as a word of its own; and the
  // dialog's box for every monitor.
  const TempDir settings;
  WriteUserSettings(settings.File("Forest.ini"), TUserSettings());
  std::vector<std::string> keys;
  for (const std::string& line : Lines(ReadFile(settings.File("Forest.ini"))))
    if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  ASSERT_NE(std::find(keys.begin(), keys.end(), "AllMonitors"), keys.end());
  const auto isWordLetter = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
  for (const std::string& key : keys) {
    bool listed = false;
    for (size_t at = readme.find(key); at != std::string::npos && !listed; at = readme.find(key, at + 1))
      listed = (at == 0 || !isWordLetter(readme[at - 1])) &&
               (at + key.size() == readme.size() || !isWordLetter(readme[at + key.size()]));
    EXPECT_TRUE(listed) << "the README leaves out the settings key " << key;
  }
  const auto everyMonitor = std::find_if(kConfigControls.begin(), kConfigControls.end(), [](const TConfigControl& c) {
    return c.Role == TConfigRole::CheckBox && c.Check == TConfigCheck::AllMonitors;
  });
  ASSERT_NE(everyMonitor, kConfigControls.end());
  EXPECT_NE(readme.find(everyMonitor->Caption), std::string::npos)
      << "the README leaves out the box " << everyMonitor->Caption;

  const TRun inspect = RunCommand(std::string("'") + LUMI_TOOL + "' inspect '" + dir + "Forest.scr' 2>&1");
  ASSERT_EQ(inspect.Code, 0) << inspect.Out;
  EXPECT_NE(inspect.Out.find("\"loaded\": true"), std::string::npos) << inspect.Out;

  auto saver = Wine({dir + "Forest.scr", "/S"});
  ASSERT_TRUE(WaitFor([&] { return !Near(Grab(D).Pixel(ScreenW / 2, ScreenH / 3), 0xFF000000u, 8); }, kStartMs))
      << saver->StderrText();
  XDoTool("key space");
  ExpectCleanExit(*saver, "Forest.scr /S");
}

}  // namespace

namespace {

// The tool names the files it writes in Windows' form: the folder as given, a backslash, the file's
// name, and never a '/'.
TEST_F(WineSaver, TheToolPrintsThePathsItWritesWithBackslashes) {
  const std::string scr = WindowsPath(Packed("Lake.scr"));
  const struct {
    std::string command, folder;
  } cases[] = {{"demo", "wdemo"}, {"unpack '" + scr + "' -o", "unpacked"}, {"describe '" + scr + "' -o", "described"}};
  for (const auto& c : cases) {
    const std::string folder = WindowsPath(Home.File(c.folder));
    const TRun run = RunCommand("WINEPREFIX='" + Prefix() + "' WINEDEBUG=-all " + kWine + " '" + kBuild +
                                "/lumiscape-tool.exe' " + c.command + " '" + folder + "' 2>&1");
    ASSERT_EQ(run.Code, 0) << c.command << ": " << run.Out;
    const std::vector<std::string> paths = Lines(run.Out);
    ASSERT_FALSE(paths.empty()) << c.command;
    for (const std::string& path : paths) {
      EXPECT_EQ(path.find('/'), std::string::npos) << c.command << ": " << path;
      ASSERT_EQ(path.rfind(folder + "\\", 0), 0u) << c.command << ": " << path;
      const std::string name = path.substr(folder.size() + 1);
      EXPECT_TRUE(FileExists(Home.File(c.folder) + "/" + name)) << c.command << ": " << path;
    }
  }
}

}  // namespace

namespace {

// lumiscape.exe on its own, as a double-click in the unpacked zip starts it, holds no scene: it
// says so in a message box, with how to make a scene, shows no other window and ends with 1 once
// the box is answered. (The player's flow answers a player without a scene so.)
TEST_F(WineSaver, ThePlayerWithoutASceneSaysSoInAMessageBoxAndEnds) {
  const std::vector<Window> before = MappedTopLevels(D);
  auto player = Wine({kBuild + "/lumiscape.exe"});
  TProbedWindow box;
  ASSERT_TRUE(WaitFor([&] { return (box = ProbeWindow(kAppTitle)).Control("Static", "without a scene"); }, kStartMs))
      << "no box; " << (player->Running() ? "running" : "exited with " + std::to_string(player->ExitCode)) << " "
      << player->StderrText();
  const std::string text = box.Control("Static", "without a scene")->Text;
  EXPECT_NE(text.find("This is the Lumiscape player without a scene"), std::string::npos) << text;
  EXPECT_NE(text.find("lumiscape-tool pack"), std::string::npos) << text;
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  EXPECT_NE(lower.find("studio"), std::string::npos) << text;
  // The box is the one window the player shows.
  std::vector<Window> shown = MappedTopLevels(D);
  std::erase_if(shown, [&](Window w) { return std::find(before.begin(), before.end(), w) != before.end(); });
  EXPECT_EQ(shown.size(), 1u) << "windows besides the box";
  EXPECT_FALSE(player->WaitExit(500)) << "the box must wait for the user";

  ASSERT_TRUE(ClickButtonOf(kAppTitle, "OK"));
  ASSERT_TRUE(player->WaitExit(kStartMs)) << "still running after the box";
  EXPECT_EQ(player->ExitCode, 1) << player->StderrText();
  EXPECT_TRUE(WaitFor([&] { return MappedTopLevels(D) == before; }, 5000)) << "a window stays";
  EXPECT_EQ(TempEntries(), TempBefore);
}

}  // namespace
