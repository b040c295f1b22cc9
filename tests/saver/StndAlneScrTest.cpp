/*
 * Plays scene files through the player form TfmStndAlneScr and checks what reaches a fake window,
 * a fake sound device and fake music, with a simulated clock in place of real time. A typical test
 * writes a scene under a program name, shows the form, steps frames, then runs close query, close
 * and destroy in that order. The name and the placement decide between screensaver, hosted and
 * stand-alone behaviour. The fakes outlive a single form, so a loop over cases replaces the fake
 * whose counters it checks before building the next form. The last tests drive TSoundEffect
 * directly, without a form.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>

#include "engine/uAnimEngine.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "saver/FStndAlneScr.hpp"
#include "saver/SaverFixtures.hpp"
#include "saver/SaverWindowProbe.hpp"
#include "scene/uZRProject.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using namespace lumi;
using namespace lumi::test;
using Probe = lumi::TSaverWindowProbe;

namespace {

// Compares channel by channel and leaves alpha out. Working in int keeps the difference signed, so
// 5 against 9 gives 4 whichever comes first; one channel more than tol apart is enough to fail.
bool NearColour(TColor32 a, TColor32 b, int tol = 12) {
  return std::abs(int(RedOf(a)) - int(RedOf(b))) <= tol && std::abs(int(GreenOf(a)) - int(GreenOf(b))) <= tol &&
         std::abs(int(BlueOf(a)) - int(BlueOf(b))) <= tol;
}

// A frame that yields no pixels passes too, so a caller that needs a real black picture must check
// separately that something was painted.
bool AllBlack(const TBitmap32& frame) {
  // The mask drops the top byte, so 0xFF000000 and 0x00000000 both count as black.
  for (TColor32 c : Pixels(frame))
    if ((c & 0xFFFFFF) != 0) return false;
  return true;
}

// The window, sound, music, clock and temporary folders used below are not declared here but come
// with the surroundings. Form belongs to this class, so it is destroyed before the base it was
// given references into.
class StndAlneScr : public ::testing::Test, protected TPlayerSurroundings {
 protected:
  std::unique_ptr<TfmStndAlneScr> Form;

  // A failed ASSERT leaves a test before its own close steps; the form is still destroyed here,
  // while the fakes it talks to exist.
  void TearDown() override { Form.reset(); }

  // Puts the scene into a file with the given program name. The extension matters: ".exe" in any
  // letter case makes a stand-alone player, other names a screensaver.
  std::string Exe(const std::string& name, const TSceneSpec& sceneSpec) {
    const std::string path = Home.File(name);
    WriteSceneFile(path, SceneContainer(sceneSpec));
    return path;
  }
  // Must run before Create, which reads the settings while it builds the form. Every setting needs
  // its own line end, since the text goes straight after the section heading.
  void Settings(const std::string& iniName, const std::string& configLines) {
    WriteFile(Home.File(iniName), "[Config]\r\n" + configLines);
  }
  // When a form from an earlier round exists, make_unique builds the new one first and the
  // assignment then destroys the old one. The window is attached only after that, so it ends up
  // pointing at the new form.
  TfmStndAlneScr& Create(const std::string& exePath) {
    Form = std::make_unique<TfmStndAlneScr>(exePath, ReadUserSettings(SettingsFileName(exePath)), Window, Sound,
                                            Music, OwnWindowPlacement(exePath), SimClock);
    Window.Attach(*Form);
    Form->FormCreate();
    return *Form;
  }
  // Runs the whole start sequence. Tests that expect FormShow to throw, or that set callbacks on
  // the form first, call Create and FormShow separately.
  TfmStndAlneScr& Show(const std::string& exePath) {
    Create(exePath).FormShow();
    return *Form;
  }
  // The ASSERT here returns from this helper only, and the calling test carries on. Form stays
  // allocated after FormDestroy, which lets tests look at its errors and screens afterwards.
  void CloseAndDestroy() {
    ASSERT_TRUE(Form->FormCloseQuery());
    Form->FormClose();
    Form->FormDestroy();
  }
  // One frame step, then the time until the next one is due.
  void Frame() { SimClock.Advance(Form->FrameStep()); }
};

// --- input -------------------------------------------------------------------------------------

TEST_F(StndAlneScr, MouseMovesCloseOnlyAfterTheSkipAndBeyondTwoPixels) {
  // Five positions far apart use up the skip. Any neighbouring pair would close the saver if it
  // were compared, so zero closes proves that they were ignored.
  const std::vector<std::pair<int, int>> wild = {{0, 0}, {900, 700}, {3, 650}, {1000, 1}, {400, 400}};
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> after;  // moves after the five skipped ones
    int closes;
  } cases[] = {
      {"five large jumps are skipped", {}, 0},
      {"the sixth only records", {{10, 10}}, 0},
      {"two pixels in x and y are tolerated", {{100, 100}, {102, 102}, {104, 104}, {106, 106}}, 0},
      {"three in x closes", {{100, 100}, {103, 100}}, 1},
      {"three in y closes", {{100, 100}, {100, 103}}, 1},
      {"three backwards closes", {{100, 100}, {97, 101}}, 1},
      {"compared with the previous event, not the first", {{100, 100}, {102, 100}, {104, 100}, {107, 100}}, 1},
  };
  // Each case gets a new form, so the skip starts again. In the last case 102 and 104 are each 2
  // from the event before and 107 is 3 from 104: one close. Measured from the first event at 100,
  // both 104 and 107 would have closed.
  for (const auto& c : cases) {
    Window = TFakeWindow();
    // Nothing is written under this name; the form is created but not shown, which is enough for
    // the input handlers.
    auto& form = Create(Home.File("Forest.scr"));
    for (auto [x, y] : wild) form.FormMouseMove(x, y);
    for (auto [x, y] : c.after) form.FormMouseMove(x, y);
    EXPECT_EQ(Window.CloseRequests, c.closes) << c.what;
  }
}

// The name alone decides here: a missing extension counts as a screensaver, and ".exe" is
// recognised in any letter case.
TEST_F(StndAlneScr, KeysAndClicksCloseTheScreensaverOnly) {
  struct Case {
    const char* name;
    bool screensaver;
  } cases[] = {{"Forest.scr", true},  {"Forest.SCR", true},  {"Forest", true},
               {"Forest.exe", false}, {"Forest.EXE", false}, {"Forest.Exe", false}};
  for (const auto& c : cases) {
    Window = TFakeWindow();
    auto& form = Create(Home.File(c.name));
    form.FormKeyDown();
    form.FormMouseDown();
    // Ten moves of 100 pixels: five skipped, one recorded, four beyond the tolerance.
    for (int i = 0; i < 10; ++i) form.FormMouseMove(i * 100, i * 50);
    // One request for the key, one for the click and four for the moves make 6. They keep adding
    // up because the test never answers a request with FormClose.
    EXPECT_EQ(Window.CloseRequests, c.screensaver ? 6 : 0) << c.name;
    EXPECT_EQ(Probe::StandAlone(form), !c.screensaver) << c.name;
  }
}

// --- start, frames, close ------------------------------------------------------------------------

TEST_F(StndAlneScr, ShowsTheSceneFullScreenAndCentresAnUnstretchedPicture) {
  TSceneSpec sceneSpec;
  const std::string exe = Exe("Harbour.scr", sceneSpec);
  // The settings file shares the program's name up to the extension, which is how Create finds it.
  Settings("Harbour.ini", "Stretch=0\r\n");
  auto& form = Show(exe);

  ASSERT_TRUE(form.SceneRunning());
  ASSERT_FALSE(Window.Bounds.empty());
  EXPECT_EQ(Window.Bounds.back(), (std::vector<int32_t>{0, 0, 1024, 768}));
  EXPECT_FALSE(Window.CursorVisible);
  EXPECT_TRUE(Window.OnTop);
  EXPECT_TRUE(Window.IdleInstalled);
  EXPECT_EQ(Window.Caption, "Harbour at Dusk");
  // The folder name keeps the extension and the path ends in a separator, so tests can append a
  // file name directly.
  EXPECT_EQ(Probe::SceneFolder(form), Runtime.Path() + "Harbour.scr" + kSystemSeparator);

  Frame();
  ASSERT_EQ(Window.Paints, 1);
  // With stretching off, the 64x48 picture sits at (480, 360) on the 1024x768 screen.
  EXPECT_EQ(Window.LastX, (1024 - 64) / 2);
  EXPECT_EQ(Window.LastY, (768 - 48) / 2);
  ASSERT_EQ(Window.LastFrame.Width(), 64);
  ASSERT_EQ(Window.LastFrame.Height(), 48);
  // An unstretched frame has the scene's own coordinates, so the same point can be compared in
  // both.
  EXPECT_TRUE(NearColour(Window.LastFrame.Pixel(32, 24), sceneSpec.Background.Pixel(32, 24)));
  // The window is told which parts of the frame changed: all of it, for now.
  EXPECT_EQ(Window.LastChanged, (std::vector<TRect>{{0, 0, 64, 48}}));
  CloseAndDestroy();
}

TEST_F(StndAlneScr, TheWindowsLoopPlaysFramesUntilTheStopSignalThenCloses) {
  const std::string exe = Exe("Harbour.scr", TSceneSpec());
  auto& form = Show(exe);
  std::atomic<bool> stop{false};
  // The flag is raised inside the third paint. The loop must notice it before starting another
  // frame, otherwise the count below would be 4.
  Window.OnPaint = [&] {
    if (Window.Paints == 3) stop = true;
  };
  Window.Run(&stop);
  EXPECT_EQ(Window.Paints, 3);
  EXPECT_TRUE(Probe::Closing(form));
  EXPECT_FALSE(form.SceneRunning());
  EXPECT_FALSE(Window.IdleInstalled);
  // Run has already closed the form, so only the destroy step is left, and after it the runtime
  // folder must be empty.
  form.FormDestroy();
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}

// On 1000x600 the scale factors are 1000/64 = 15.625 and 600/48 = 12.5. Keeping the shape takes
// the smaller one, giving 800x600 with (1000 - 800) / 2 = 100 at the left. With Stretch=0 the size
// stays 64x48, even though Proportional is set, at (468, 276).
TEST_F(StndAlneScr, FitsAndPlacesThePictureAsTheStretchSettingsSay) {
  struct Case {
    const char* settings;
    int32_t w, h, x, y;
  } cases[] = {
      {"", 1000, 600, 0, 0},                              // stretched over the whole screen
      {"Stretch=1\r\nProportional=1\r\n", 800, 600, 100, 0},  // 4:3 kept, centred
      {"Stretch=0\r\nProportional=1\r\n", 64, 48, 468, 276},  // as authored, centred
  };
  for (const auto& c : cases) {
    Window = TFakeWindow();
    // Replacing the window brings back its default screen size, so the size is set anew in every
    // round and before the form is shown.
    Window.ScreenW = 1000;
    Window.ScreenH = 600;
    const std::string exe = Exe("Fit.scr", TSceneSpec());
    Settings("Fit.ini", c.settings);
    Show(exe);
    Frame();
    EXPECT_EQ(Window.LastFrame.Width(), c.w) << c.settings;
    EXPECT_EQ(Window.LastFrame.Height(), c.h) << c.settings;
    EXPECT_EQ(Window.LastX, c.x) << c.settings;
    EXPECT_EQ(Window.LastY, c.y) << c.settings;
    CloseAndDestroy();
  }
}

// The window's loop starts a frame 32 ms after the previous one began, or at once after a
// longer frame, and waits for events in between instead of sleeping.
TEST_F(StndAlneScr, TheLoopPacesFramesToThirtyTwoMilliseconds) {
  auto& form = Show(Exe("Pace.scr", TSceneSpec()));
  // Simulated painting times around the 32 ms period: below it, exactly on it and well above it.
  const uint32_t costs[] = {0, 10, 31, 32, 50, 200, 0};
  std::vector<uint32_t> starts;
  std::atomic<bool> stop{false};
  // Advancing the clock inside the paint makes the frame itself appear to take that long. The
  // first paint uses costs[0], and the one after the last cost raises the stop flag.
  Window.OnPaint = [&] {
    starts.push_back(SimClock.TickCount());
    if (starts.size() <= std::size(costs))
      SimClock.Advance(costs[starts.size() - 1]);
    else
      stop = true;
  };
  Window.Run(&stop);
  // There is one start more than there are costs, because each cost shows only in the distance to
  // the next start.
  ASSERT_EQ(starts.size(), std::size(costs) + 1);
  for (size_t i = 0; i < std::size(costs); ++i)
    EXPECT_EQ(starts[i + 1] - starts[i], std::max<uint32_t>(costs[i], 32)) << "frame cost " << costs[i];
  // The loop waited only for what was left of each period.
  EXPECT_EQ(Window.Waits, (std::vector<uint32_t>{32, 22, 1, 32}));
  EXPECT_TRUE(Probe::Closing(form));
  form.FormDestroy();
}

TEST_F(StndAlneScr, CloseRemovesEveryExtractedFileAndTheFolder) {
  TSceneSpec sceneSpec;
  sceneSpec.Sounds = {{"D:\\snd\\surf.wav", 0, 0, 0}, {"D:\\snd\\gull.wav", 2, 3, 0}};
  // Files in the container are named by position in the sound list, not by the authored path:
  // surf.wav is sound0.wav and gull.wav is sound1.wav.
  sceneSpec.Media = {{"sound0.wav", SquareWav(100, 1000, 1000)}, {"sound1.wav", SquareWav(100, 1000, 1000)}};
  sceneSpec.Header.Music = true;
  sceneSpec.Header.MusicFile = "C:\\m\\theme.ogg";
  sceneSpec.Media.push_back({"music.ogg", {1, 2, 3}});
  auto& form = Show(Exe("Clean.scr", sceneSpec));
  // Taken as a copy, because the path is still needed after FormDestroy.
  const std::string folder = Probe::SceneFolder(form);
  EXPECT_EQ(FolderEntries(folder),
            (std::vector<std::string>{"ZRHeader.dat", "ZRTemp.zrp", "music.ogg", "sound0.wav", "sound1.wav"}));
  Frame();

  // The close steps are written out instead of using CloseAndDestroy, so that the state between
  // close and destroy can be checked.
  ASSERT_TRUE(form.FormCloseQuery());
  form.FormClose();
  // The close deletes the sounds and the project file at once; the rest goes with the window.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"ZRHeader.dat", "music.ogg"}));
  EXPECT_TRUE(Probe::Closing(form));
  EXPECT_FALSE(Probe::Scene(form).Engine);
  EXPECT_FALSE(Probe::Scene(form).Project);
  EXPECT_FALSE(Window.IdleInstalled);
  EXPECT_TRUE(Window.CursorVisible);
  EXPECT_EQ(Music.Closes, 1);
  // Stopped by the close, and once more as the effects are freed.
  EXPECT_EQ(Sound.Stopped, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}));

  // A frame step that arrives after the close must do nothing: the scene's engine and project are
  // already gone.
  const int paints = Window.Paints;
  form.FrameStep();
  EXPECT_EQ(Window.Paints, paints);

  form.FormDestroy();
  EXPECT_FALSE(DirectoryExists(folder));
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}

// A scene that cannot be loaded is not a failed start. FormShow must not throw, a black frame is
// still painted, a key still asks for the close, and whatever was unpacked is removed.
TEST_F(StndAlneScr, BrokenScenesShowBlackAndStillCloseWithoutLeftovers) {
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
  } cases[] = {
      {"no container", {}},
      {"header only", WriteSceneContainer({}, TContainerHeader())},
      {"project that is not one", WriteSceneContainer({{"ZRTemp.zrp", {'n', 'o', 'p', 'e'}}}, TContainerHeader())},
      {"container cut inside the header", [] {
         // Builds a complete container and keeps only its first 40 bytes, so the file begins
         // correctly and then ends early.
         auto c = SceneContainer(TSceneSpec());
         c.resize(40);
         return c;
       }()},
  };
  for (const auto& c : cases) {
    Window = TFakeWindow();
    const std::string exe = Home.File("Broken.scr");
    WriteSceneFile(exe, c.container);
    auto& form = Create(exe);
    ASSERT_NO_THROW(form.FormShow()) << c.what;
    EXPECT_FALSE(form.SceneRunning()) << c.what;
    Frame();
    // Checked before the colour, because AllBlack would also accept a frame without pixels.
    ASSERT_EQ(Window.Paints, 1) << c.what;
    EXPECT_TRUE(AllBlack(Window.LastFrame)) << c.what;
    form.FormKeyDown();
    EXPECT_EQ(Window.CloseRequests, 1) << c.what;
    CloseAndDestroy();
    EXPECT_TRUE(FolderEntries(Runtime.Path()).empty()) << c.what;
  }
}

// Unlike an unusable scene, a scene folder that cannot be made stops the start with an exception.
TEST_F(StndAlneScr, SceneFolderThatCannotBeCreatedFailsTheStart) {
  const std::string exe = Exe("Blocked.scr", TSceneSpec());
  // Something that is not a folder already holds the scene folder's name.
  WriteFile(Runtime.File("Blocked.scr"), "not a folder");
  auto& form = Create(exe);
  EXPECT_THROW(form.FormShow(), std::runtime_error);
  // Close and destroy must also work on a form whose FormShow threw halfway.
  form.FormClose();
  form.FormDestroy();
  // Clean-up may remove only what the form created; the file that was in the way keeps its
  // contents.
  EXPECT_EQ(ReadFile(Runtime.File("Blocked.scr")), "not a folder");
}

// The stand-alone window takes the scene's size, centred at (480, 360). It leaves the cursor
// visible, does not stay on top, and ignores the ShowClock=1 written to its settings.
TEST_F(StndAlneScr, StandAlonePlayerIsASceneSizedWindowScaledEveryFrame) {
  TSceneSpec sceneSpec;
  const std::string exe = Exe("Harbour.exe", sceneSpec);
  Settings("Harbour.ini", "ShowClock=1\r\n");
  auto& form = Show(exe);
  ASSERT_TRUE(Probe::StandAlone(form));
  EXPECT_EQ(Window.Bounds.back(), (std::vector<int32_t>{(1024 - 64) / 2, (768 - 48) / 2, 64, 48}));
  EXPECT_FALSE(Probe::Scene(form).Engine->ShowClock);
  EXPECT_TRUE(Window.CursorVisible);
  EXPECT_FALSE(Window.OnTop);
  ASSERT_TRUE(Probe::BackBuffer(form));
  EXPECT_EQ(Probe::BackBuffer(form)->Width(), 64);

  Frame();
  EXPECT_EQ(Window.LastFrame.Width(), 64);
  // The new size does not have the scene's 4:3 shape, so the picture is stretched to fill the
  // window instead of being placed inside it.
  Window.UserResize(200, 90);
  Frame();
  ASSERT_EQ(Window.LastFrame.Width(), 200);
  ASSERT_EQ(Window.LastFrame.Height(), 90);
  EXPECT_EQ(Window.LastX, 0);
  // The last pixel of the scaled frame, (199, 89), must show the scene's last pixel, (63, 47); a
  // picture that was cropped or left unscaled would not match.
  EXPECT_TRUE(NearColour(Window.LastFrame.Pixel(199, 89), sceneSpec.Background.Pixel(63, 47)));
  CloseAndDestroy();
}

// The corner is checked even where the clock is hidden, since the engine has its Clock object
// either way. Without a setting the corner is 1.
TEST_F(StndAlneScr, ClockFollowsTheSettingsAndTheFileName) {
  struct Case {
    const char* exe;
    const char* settings;
    bool shown;
    uint8_t corner;
  } cases[] = {
      {"Clock.scr", "ShowClock=1\r\nClockPos=2\r\n", true, 2},
      {"Clock.scr", "ShowClock=1\r\nClockPos=257\r\n", true, 1},  // low byte
      {"Clock.scr", "ShowClock=1\r\nClockPos=7\r\n", true, 1},    // no such corner
      {"Clock.scr", "", false, 1},
  };
  for (const auto& c : cases) {
    Window = TFakeWindow();
    Settings("Clock.ini", c.settings);
    auto& form = Show(Exe(c.exe, TSceneSpec()));
    ASSERT_TRUE(form.SceneRunning());
    EXPECT_EQ(Probe::Scene(form).Engine->ShowClock, c.shown) << c.settings;
    EXPECT_EQ(Probe::Scene(form).Engine->Clock->Corner, c.corner) << c.settings;
    CloseAndDestroy();
  }
}

// --- a window of several screens ------------------------------------------------------------------

// Every screen shows the scene fitted to its own size; screens that agree on size and clock share
// one player and one rendered frame, and only the primary screen shows the clock.
TEST_F(StndAlneScr, EveryScreenShowsTheSceneFittedToItsSize) {
  // Players are shared by size and clock together. Without the clock, two 1024x768 screens and one
  // 800x600 need two players. With it, the primary differs from its equal neighbour, which makes
  // three.
  struct Case {
    const char* settings;
    int players;                // distinct players over the three screens
    bool secondSharesPrimary;   // the second 1024x768 screen shows the primary's frame
    int32_t smallX, smallY;     // where the 800x600 screen's frame sits
    int32_t smallW, smallH;     // and its size
  } cases[] = {
      {"", 2, true, 0, 0, 800, 600},
      // The clock is the primary's own: the equal screen beside it needs a player without it.
      {"ShowClock=1\r\n", 3, false, 0, 0, 800, 600},
      {"Stretch=0\r\n", 2, true, (800 - 64) / 2, (600 - 48) / 2, 64, 48},
      {"Proportional=1\r\n", 2, true, 0, 0, 800, 600},  // 4:3 scene on 4:3 screens: no bands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Window = TFakeWindow();
    Window.MoreScreens = {{1024, 768, false}, {800, 600, false}};
    Settings("Wide.ini", c.settings);
    auto& form = Show(Exe("Wide.scr", TSceneSpec()));
    ASSERT_TRUE(form.SceneRunning());
    const TScreenScenes& screens = Probe::Screens(form);
    ASSERT_EQ(screens.CountScreens(), 3u);
    // The first screen uses the form's own scene player, not an additional one.
    EXPECT_EQ(screens.PlayerOf(0), &Probe::Scene(form));
    std::set<const TScenePlayer*> players;
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_NE(screens.PlayerOf(i), nullptr);
      ASSERT_NE(screens.PlayerOf(i)->Engine, nullptr);
      // The set keeps each pointer once, so its size is the number of distinct players.
      players.insert(screens.PlayerOf(i));
      // Converted to std::string because comparing two const char pointers would compare
      // addresses, not text.
      EXPECT_EQ(screens.PlayerOf(i)->Engine->ShowClock, i == 0 && std::string(c.settings) == "ShowClock=1\r\n")
          << "screen " << i;
    }
    EXPECT_EQ(int(players.size()), c.players);

    Frame();
    Frame();
    ASSERT_EQ(Window.Paints, 2);
    ASSERT_EQ(Window.MorePaints.size(), 2u);
    // Two frame steps paint each further screen exactly twice, also where several screens share a
    // frame.
    for (const TFakeWindow::TScreenPaint& p : Window.MorePaints) EXPECT_EQ(p.Count, 2);
    // MorePaints leaves out the primary, so entry 0 is screen 1. Equal source addresses mean that
    // the very same bitmap was shown, not merely an equal picture.
    EXPECT_EQ(Window.MorePaints[0].Source == Window.LastSource, c.secondSharesPrimary);
    EXPECT_NE(Window.MorePaints[1].Source, Window.LastSource);
    EXPECT_EQ(Window.MorePaints[0].Width, Window.LastFrame.Width());
    EXPECT_EQ(Window.MorePaints[0].Height, Window.LastFrame.Height());
    const TFakeWindow::TScreenPaint& small = Window.MorePaints[1];
    EXPECT_EQ((std::vector<int32_t>{small.X, small.Y, small.Width, small.Height}),
              (std::vector<int32_t>{c.smallX, c.smallY, c.smallW, c.smallH}));
    CloseAndDestroy();
    // The reference is still usable here because destroying the window does not delete the form
    // object.
    EXPECT_EQ(Probe::Screens(form).CountScreens(), 0u);
  }
}

// A monitor of another size plays the scene the form loaded, fitted anew to its size: nothing is
// read again (the unpacked files may be gone by then), and the loaded scene keeps its own size.
TEST_F(StndAlneScr, AScreenOfAnotherSizePlaysTheLoadedSceneWithoutReadingItAgain) {
  auto& form = Show(Exe("Shared.scr", TSceneSpec()));
  const std::string folder = Probe::SceneFolder(form);
  // Removes every unpacked file, so a player that tried to load the scene again could not succeed.
  for (const std::string& name : FolderEntries(folder)) std::remove((folder + name).c_str());
  // The list holds only the screens beside the primary, which is why the new monitor becomes
  // screen 1.
  Window.ChangeScreens({{1280, 1024, false}});
  const TScenePlayer* added = Probe::Screens(form).PlayerOf(1);
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->Engine, nullptr);
  // Both players point to one project but have engines of their own. Fitting must therefore not
  // alter the project, whose background stays 64 wide below.
  EXPECT_EQ(added->Project, Probe::Scene(form).Project);
  EXPECT_EQ(added->Engine->Width, 1280);
  EXPECT_EQ(Probe::Scene(form).Engine->Width, 1024);
  EXPECT_EQ(Probe::Scene(form).Project->Background.Width(), 64);
  Frame();
  ASSERT_EQ(Window.MorePaints.size(), 1u);
  EXPECT_EQ(Window.MorePaints[0].Width, 1280);
  CloseAndDestroy();
}

TEST_F(StndAlneScr, ScreensThatComeAndGoGetAndLosePlayers) {
  Settings("Wide.ini", "ShowClock=1\r\n");
  auto& form = Show(Exe("Wide.scr", TSceneSpec()));
  const TScreenScenes& screens = Probe::Screens(form);
  ASSERT_EQ(screens.CountScreens(), 1u);
  Frame();

  // A monitor plugged in: painted from the next frame on, fitted to it, without the clock.
  Window.ChangeScreens({{1280, 1024, false}});
  ASSERT_EQ(screens.CountScreens(), 2u);
  const TScenePlayer* added = screens.PlayerOf(1);
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->Engine, nullptr);
  EXPECT_FALSE(added->Engine->ShowClock);
  Frame();
  ASSERT_EQ(Window.MorePaints.size(), 1u);
  EXPECT_EQ(Window.MorePaints[0].Count, 1);
  EXPECT_EQ(Window.MorePaints[0].Width, 1280);
  EXPECT_EQ(Window.MorePaints[0].Height, 1024);

  // A second one of the same size shares the player made for the first.
  Window.ChangeScreens({{1280, 1024, false}, {1280, 1024, false}});
  // Comparing with the old pointer also shows that the first monitor's player survived the change
  // and was not built again.
  EXPECT_EQ(screens.PlayerOf(2), added);

  // Unplugged again: its player goes, the primary's scene plays on.
  Window.ChangeScreens({});
  EXPECT_EQ(screens.CountScreens(), 1u);
  // Asking for a screen beyond the count gives null. The pointer in added is stale from here on
  // and must not be followed.
  EXPECT_EQ(screens.PlayerOf(1), nullptr);
  const int paints = Window.Paints;
  Frame();
  EXPECT_EQ(Window.Paints, paints + 1);
  EXPECT_TRUE(Window.MorePaints.empty());
  EXPECT_TRUE(Probe::Scene(form).Engine->ShowClock);
  CloseAndDestroy();
}

// Where the window lends memory of its own, each player composes into that of the first screen
// showing it: the frames painted are there already, screens of the same player get that frame,
// and the window's rows beyond the frame stay as they were. Without the loan the players go back
// to memory of their own, and the next frame is painted whole.
TEST_F(StndAlneScr, PlayersComposeIntoTheMemoryTheWindowLends) {
  // The primary differs from the two equal screens in both size and clock, so there are two
  // players for three screens.
  Settings("Wide.ini", "ShowClock=1\r\nProportional=1\r\n");
  Window.ScreenW = 1000;
  Window.ScreenH = 600;
  Window.MoreScreens = {{800, 600, false}, {800, 600, false}};
  Window.LendsMemory = true;
  TSceneSpec snowing;
  snowing.Weather = TWeatherParam{1, 200, 20, 0, 0, 9};
  auto& form = Show(Exe("Wide.scr", snowing));
  const TScreenScenes& screens = Probe::Screens(form);
  ASSERT_EQ(screens.CountScreens(), 3u);
  ASSERT_EQ(screens.PlayerOf(1), screens.PlayerOf(2));
  Frame();
  Frame();
  ASSERT_EQ(Window.Lent.size(), 3u);
  ASSERT_NE(Window.Lent[0], nullptr);
  ASSERT_NE(Window.Lent[1], nullptr);
  EXPECT_EQ(Window.Lent[2], nullptr);  // the second 800x600 screen shows the first one's frame
  // The first row starts at the lent address itself, so the frame was composed in place and not
  // copied there afterwards.
  EXPECT_EQ(Window.LastSource->Row(0), Window.Lent[0]);
  EXPECT_EQ(Window.MorePaints[0].Source->Row(0), Window.Lent[1]);
  EXPECT_EQ(Window.MorePaints[1].Source, Window.MorePaints[0].Source);
  EXPECT_FALSE(AllBlack(Window.LastFrame));
  // The 64x48 scene fitted into 1000x600 keeps its shape: 800x600 at (100, 0).
  EXPECT_EQ(Window.LastX, 100);
  EXPECT_EQ(Window.LastFrame.Width(), 800);
  // A row of the lent memory is longer than the screen is wide, so pixel (x, y) lies at y * pitch
  // + x.
  const int32_t pitch = 1000 + TFakeWindow::kMemoryPad;
  const std::vector<TColor32>& memory = Window.Memory[0];
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < pitch; ++x)
      if (x < 100 || x >= 100 + 800) {
        // Everything left of column 100 and from column 900 on must still hold the guard value.
        // ASSERT stops at the first wrong pixel instead of reporting many thousands.
        ASSERT_EQ(memory[size_t(y) * pitch + x], TFakeWindow::kMemoryGuard) << x << "," << y;
      }

  Window.LendsMemory = false;
  Frame();
  const TBitmap32& own = *Window.LastSource;
  // The row must lie outside the block lent before, either in front of it or behind its end.
  EXPECT_TRUE(own.Row(0) < memory.data() || own.Row(0) >= memory.data() + memory.size());
  // The rectangle counts from the frame's own corner, so it starts at 0 although the frame sits at
  // x = 100 in the window.
  EXPECT_EQ(Window.LastChanged, (std::vector<TRect>{TRect{0, 0, 800, 600}}));
  EXPECT_FALSE(AllBlack(Window.LastFrame));
  CloseAndDestroy();
}

// Only a window of the saver's own spans screens: the stand-alone player paints its one window.
TEST_F(StndAlneScr, TheStandAlonePlayerPaintsOnlyItsWindow) {
  // Further screens are offered both before the start and while playing, and neither may lead to a
  // paint.
  Window.MoreScreens = {{800, 600, false}};
  auto& form = Show(Exe("Wide.exe", TSceneSpec()));
  ASSERT_TRUE(form.SceneRunning());
  Window.ChangeScreens({{800, 600, false}, {640, 480, false}});
  Frame();
  EXPECT_EQ(Window.Paints, 1);
  for (const TFakeWindow::TScreenPaint& p : Window.MorePaints) EXPECT_EQ(p.Count, 0);
  CloseAndDestroy();
}

TEST_F(StndAlneScr, HostedInAnotherWindowKeepsTheFullScreenRulesWhateverTheName) {
  Settings("Hosted.ini", "ShowClock=1\r\n");
  const std::string exe = Exe("Hosted.exe", TSceneSpec());
  // Built by hand because Create derives the placement from the file name, and ".exe" would then
  // give a stand-alone window.
  Form = std::make_unique<TfmStndAlneScr>(exe, ReadUserSettings(SettingsFileName(exe)), Window, Sound, Music,
                                          TSaverPlacement::HostWindow, SimClock);
  Window.Attach(*Form);
  Form->FormCreate();
  Form->FormShow();
  EXPECT_FALSE(Probe::StandAlone(*Form));
  EXPECT_FALSE(Probe::BackBuffer(*Form));
  EXPECT_EQ(Window.Bounds.back(), (std::vector<int32_t>{0, 0, 1024, 768}));
  EXPECT_FALSE(Probe::Scene(*Form).Engine->ShowClock);  // an ".exe" file never shows the clock
  Frame();
  EXPECT_EQ(Window.LastFrame.Width(), 1024);
  // A folder of its own, leased while it runs: XScreenSaver runs one player per monitor.
  const std::string own = "Hosted.exe-" + std::to_string(ProcessId());
  EXPECT_EQ(Probe::SceneFolder(*Form), Runtime.Path() + own + kSystemSeparator);
  EXPECT_EQ(FolderEntries(Runtime.Path()), (std::vector<std::string>{own, own + ".lock"}));
  CloseAndDestroy();
  EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
}

TEST_F(StndAlneScr, HostedPlayerShowsBlackOverASceneItCannotUseAndWaitsForItsHost) {
  const std::string unreadable = Home.File("Missing.scr");
  // The first path is never written. The second is written as a good scene while this list is
  // built, and then replaced by an unusable container in the loop.
  for (const std::string& exe : {unreadable, Exe("Broken.scr", TSceneSpec())}) {
    if (exe != unreadable) WriteSceneFile(exe, WriteSceneContainer({{"ZRTemp.zrp", {1, 2, 3}}}, TContainerHeader()));
    Form = std::make_unique<TfmStndAlneScr>(exe, TUserSettings(), Window, Sound, Music, TSaverPlacement::HostWindow,
                                            SimClock);
    Window.Attach(*Form);
    Form->FormCreate();
    ASSERT_NO_THROW(Form->FormShow()) << exe;
    // In a host's window the failure is kept as text in StartError instead of being thrown.
    EXPECT_FALSE(Form->StartError.empty()) << exe;
    EXPECT_FALSE(Form->SceneRunning());
    Frame();
    // The window is not replaced between the two rounds, so the paint count carries on and only a
    // minimum can be required.
    ASSERT_GE(Window.Paints, 1);
    EXPECT_TRUE(Window.LastFrame.Empty());  // the host's window is painted black
    EXPECT_TRUE(Window.IdleInstalled);      // and the player goes on until the host stops it
    CloseAndDestroy();
    EXPECT_TRUE(FolderEntries(Runtime.Path()).empty()) << exe;
  }
}

// Two dots mean the parent folder only when they are a whole path part; inside a longer name they
// are ordinary characters and must not stop the scene.
TEST_F(StndAlneScr, AProgramNameWithTwoDotsPlaysInItsOwnFolder) {
  const std::string exe = Exe("My..Forest.scr", TSceneSpec());
  for (const TSaverPlacement placement : {TSaverPlacement::FullScreen, TSaverPlacement::HostWindow}) {
    Window = TFakeWindow();
    std::vector<std::string> told;
    Form = std::make_unique<TfmStndAlneScr>(exe, TUserSettings(), Window, Sound, Music, placement, SimClock);
    // Connected before FormCreate and FormShow, so the announcement made during the start is
    // caught. The comparison below also requires that it comes exactly once.
    Form->SceneFolderChosen = [&](const std::string& folder) { told.push_back(folder); };
    Window.Attach(*Form);
    Form->FormCreate();
    Form->FormShow();
    EXPECT_TRUE(Form->SceneRunning());
    EXPECT_EQ(Form->StartError, "");
    const std::string own = placement == TSaverPlacement::HostWindow
                                ? "My..Forest.scr-" + std::to_string(ProcessId())
                                : std::string("My..Forest.scr");
    EXPECT_EQ(told, std::vector<std::string>{Runtime.Path() + own + kSystemSeparator});
    CloseAndDestroy();
    EXPECT_EQ(Form->LastError, "");
    EXPECT_TRUE(FolderEntries(Runtime.Path()).empty());
  }
}

TEST_F(StndAlneScr, TitleReachesTheWindowAsUtf8) {
  TSceneSpec sceneSpec;
  // The single byte E9 is é in Latin-1, while UTF-8 needs the two bytes C3 A9 for it, so the title
  // has to be converted on its way to the window.
  sceneSpec.Title = "Caf\xE9";
  Show(Exe("Cafe.scr", sceneSpec));
  EXPECT_EQ(Window.Caption, "Café");
  CloseAndDestroy();
}

// --- sound effects and music -------------------------------------------------------------------

TSceneSpec SoundScene() {
  TSceneSpec sceneSpec;
  sceneSpec.Sounds = {
      {"D:\\snd\\surf.wav", 0, 0, 0},  // loops from the start
      {"D:\\snd\\gone.wav", 2, 0, 0},  // its file is not in the container
      {"D:\\snd\\tick.wav", 2, 0, 0},  // every frame
      {"D:\\snd\\bell.wav", 1, 5, 5},  // every five seconds
  };
  // There is no sound1.wav, which leaves the second list entry without a file while the later ones
  // keep their numbers.
  sceneSpec.Media = {{"sound0.wav", SquareWav(100, 1000, 1000)},
                {"sound2.wav", SquareWav(100, 1000, 1000)},
                {"sound3.wav", SquareWav(100, 1000, 1000)}};
  sceneSpec.Header.SoundVolume = 25;
  return sceneSpec;
}

TEST_F(StndAlneScr, SoundSlotsStartByTheirPlayModes) {
  auto& form = Show(Exe("Sounds.scr", SoundScene()));
  const std::string& dir = Probe::SceneFolder(form);
  // Channel numbers equal list positions: the missing sound leaves a gap at 1 and does not move
  // the others down.
  EXPECT_EQ(Sound.Loaded, (std::vector<std::pair<int, std::string>>{
                              {0, dir + "sound0.wav"}, {2, dir + "sound2.wav"}, {3, dir + "sound3.wav"}}));
  ASSERT_NE(Probe::SoundEffect(form), nullptr);
  EXPECT_EQ(Probe::SoundEffect(form)->GetFileNames().size(), 4u);
  EXPECT_EQ(Probe::SoundEffect(form)->GetFileNames()[1], "");
  EXPECT_FALSE(Probe::SoundSlots(form).Loaded(1));

  // At show: the loop starts, the every-frame sound starts, the five-second bell waits.
  ASSERT_EQ(Sound.Plays.size(), 2u);
  EXPECT_EQ(Sound.Plays[0].Index, 0);
  EXPECT_TRUE(Sound.Plays[0].Loop);
  EXPECT_EQ(Sound.Plays[1].Index, 2);
  EXPECT_FALSE(Sound.Plays[1].Loop);
  for (const auto& p : Sound.Plays) EXPECT_EQ(p.Centibels, -3000);  // "SoundVolume" 25

  // 160 frames of 32 ms: a little over five seconds.
  for (int i = 0; i < 160; ++i) Frame();
  EXPECT_EQ(Sound.PlaysOf(0), 1);
  EXPECT_EQ(Sound.PlaysOf(1), 0);
  // Once at show and once in each of the 160 frames.
  EXPECT_EQ(Sound.PlaysOf(2), 161);
  // 160 frames of 32 ms are 5120 ms, just past the first five seconds. The next 160 reach 10240 ms
  // and bring the second stroke.
  EXPECT_EQ(Sound.PlaysOf(3), 1);
  for (int i = 0; i < 160; ++i) Frame();
  EXPECT_EQ(Sound.PlaysOf(3), 2);
  CloseAndDestroy();
}

// Switching the sound off skips even the loading, and time passing later must not start anything.
TEST_F(StndAlneScr, SoundOffStartsNothing) {
  Settings("Quiet.ini", "Sound=0\r\n");
  Show(Exe("Quiet.scr", SoundScene()));
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_TRUE(Sound.Loaded.empty());
  EXPECT_TRUE(Sound.Plays.empty());
  CloseAndDestroy();
}

TEST_F(StndAlneScr, FallBackPlaysOnlyTheFirstSound) {
  // Channels 0, 1 and 2 are made before the fourth fails; they must be given back before the
  // simple player takes over.
  Sound.FailAtChannel = 3;
  auto& form = Show(Exe("Fallback.scr", SoundScene()));
  EXPECT_EQ(Probe::SoundEffect(form)->GetMode(), TSoundEffect::kFallBack);
  EXPECT_EQ(Sound.Closed, (std::vector<int>{0, 1, 2}));  // the channels made before the failure
  // 200 frames are 6400 ms, long enough for both the every-frame sound and the five-second bell to
  // fall due. Neither may be played in this mode.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_TRUE(Sound.Plays.empty());
  ASSERT_EQ(Sound.SimplePlays.size(), 1u);
  EXPECT_EQ(Sound.SimplePlays[0].first, Probe::SceneFolder(form) + "sound0.wav");
  EXPECT_TRUE(Sound.SimplePlays[0].second);
  CloseAndDestroy();
  EXPECT_EQ(Sound.SimpleStops, 2);  // at the close and as the effects are freed
}

// The music file is in the container whatever the flag says, so a user setting can switch on music
// that the header leaves off.
TSceneSpec MusicScene(bool music) {
  TSceneSpec sceneSpec;
  sceneSpec.Header.Music = music;
  sceneSpec.Header.MusicFile = "C:\\Media\\theme.ogg";
  sceneSpec.Header.MusicVolume = 25;
  sceneSpec.Media = {{"music.ogg", {'O', 'g', 'g', 'S'}}};
  return sceneSpec;
}

TEST_F(StndAlneScr, MusicPlaysAndStartsAgainWhenItEnds) {
  auto& form = Show(Exe("Music.scr", MusicScene(true)));
  ASSERT_EQ(Music.Opened, (std::vector<std::string>{Probe::SceneFolder(form) + "music.ogg"}));
  EXPECT_EQ(Music.Volumes, (std::vector<int32_t>{25}));
  EXPECT_EQ(Music.Plays, 1);

  // A notification that is not the end changes nothing.
  Music.Pending = true;
  form.DispatchNotifications();
  EXPECT_EQ(Music.Plays, 1);

  // An ended track is closed, opened again and given its volume again before it plays, so each of
  // these counts rises by one.
  Music.FinishTrack();
  form.DispatchNotifications();
  EXPECT_EQ(Music.Closes, 1);
  EXPECT_EQ(Music.Opened.size(), 2u);
  EXPECT_EQ(Music.Plays, 2);
  EXPECT_EQ(Music.Volumes, (std::vector<int32_t>{25, 25}));

  CloseAndDestroy();
  EXPECT_EQ(Music.Closes, 2);
  // An end notification that arrives after the close must not start the music again.
  Music.FinishTrack();
  form.DispatchNotifications();
  EXPECT_EQ(Music.Plays, 2);
}

// A failure during play is told once through the form's error report, and the scene plays on.
TEST_F(StndAlneScr, AFailureDuringPlayIsReportedOnceAndThePlayGoesOn) {
  Music.PlayThrows = true;
  auto& form = Create(Exe("Broken.scr", MusicScene(true)));
  std::vector<std::string> told;
  // Has to be connected before FormShow, because the first attempt to play, and so the first
  // failure, happens there.
  form.ReportError = [&](const std::string& message) { told.push_back(message); };
  form.FormShow();
  EXPECT_EQ(told, (std::vector<std::string>{"cannot play the music: the device went away"}));
  // Each finished track leads to another attempt that fails in the same way.
  for (int restart = 0; restart < 3; ++restart) {
    Music.FinishTrack();
    form.DispatchNotifications();
  }
  EXPECT_EQ(told.size(), 1u);  // the same failure again is not told again
  const int paints = Window.Paints;
  Frame();
  EXPECT_EQ(Window.Paints, paints + 1);
  CloseAndDestroy();
}

// The header decides only while the settings say nothing; Music=0 or Music=1 wins over it in
// either direction.
TEST_F(StndAlneScr, MusicSettingOverridesThePackage) {
  struct Case {
    bool header;
    const char* settings;
    int plays;
  } cases[] = {{true, "", 1}, {false, "", 0}, {true, "Music=0\r\n", 0}, {false, "Music=1\r\n", 1}};
  for (const auto& c : cases) {
    // Plays adds up over the life of the fake, so each case needs a new one.
    Music = TFakeMusic();
    Settings("Tune.ini", c.settings);
    Show(Exe("Tune.scr", MusicScene(c.header)));
    EXPECT_EQ(Music.Plays, c.plays) << c.header << " " << c.settings;
    CloseAndDestroy();
  }
}

// --- TSoundEffect ------------------------------------------------------------------------------

TEST(SoundEffect, VolumeInPercentBecomesDecibelsAndMixerSteps) {
  // Each percent below 100 costs 40 centibels: (25 - 100) * 40 = -3000. The mixer step is 128 *
  // 10^(centibels / 2000), rounded: -2000 gives 12.8, so 13, and -4000 gives 1.28, so 1.
  struct Case {
    int32_t percent, centibels, mixer;
  } cases[] = {{100, 0, 128}, {80, -800, 51}, {50, -2000, 13}, {25, -3000, 4}, {0, -4000, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CentibelsOfVolume(c.percent), c.centibels) << c.percent;
    EXPECT_EQ(MixerVolumeOfCentibels(c.centibels), c.mixer) << c.percent;
  }
}

TEST(SoundEffect, ChannelsFollowTheListPositions) {
  TFakeSound sound;
  {
    // The inner block ends the object's life before the last check, which looks at what its
    // destructor closed.
    TSoundEffect fx(sound);
    EXPECT_EQ(fx.GetMode(), TSoundEffect::kChannelsWorking);
    EXPECT_EQ(fx.GetVolume(), 80);
    fx.AddSound("/s/a.wav");
    // An empty name loads nothing but still takes a position, so c.wav goes to channel 2.
    fx.AddSound("");
    fx.AddSound("/s/c.wav");
    EXPECT_EQ(sound.Loaded, (std::vector<std::pair<int, std::string>>{{0, "/s/a.wav"}, {2, "/s/c.wav"}}));
    fx.SetVolume(50);
    fx.Play(2, true);
    fx.Play(3, false);  // beyond the list: nothing
    ASSERT_EQ(sound.Plays.size(), 1u);
    EXPECT_EQ(sound.Plays[0].Index, 2);
    EXPECT_EQ(sound.Plays[0].Centibels, -2000);
    EXPECT_TRUE(sound.Plays[0].Loop);
  }
  // All eight channels are closed, not only the two that had a sound loaded.
  EXPECT_EQ(sound.Closed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SoundEffect, NoDeviceMeansFallBackWithTheFirstSoundOnly) {
  TFakeSound sound;
  // Not even the first channel can be made, so there is nothing to load sounds into.
  sound.FailAtChannel = 0;
  TSoundEffect fx(sound);
  EXPECT_EQ(fx.GetMode(), TSoundEffect::kFallBack);
  fx.AddSound("/s/a.wav");
  fx.AddSound("/s/b.wav");
  EXPECT_TRUE(sound.Loaded.empty());
  // The request for the second sound is dropped without an error. Only position 0 reaches the
  // simple player, by file path and with its loop flag.
  fx.Play(1, false);
  fx.Play(0, false);
  ASSERT_EQ(sound.SimplePlays.size(), 1u);
  EXPECT_EQ(sound.SimplePlays[0].first, "/s/a.wav");
  EXPECT_FALSE(sound.SimplePlays[0].second);
}

}  // namespace
