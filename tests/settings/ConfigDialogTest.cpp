#include <gtest/gtest.h>

#include <map>

#include "engine/AnimEngineProbe.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "settings/ConfigLayout.hpp"
#include "settings/FConfig.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

using test::TempDir;
using test::TSceneSpec;

// The controls as a widget kit keeps them: setting a state from the program raises nothing; a
// user action changes the state and then calls the form's handler, as the binding does.
class TFakeControls final : public IConfigControls {
 public:
  TfmCOnfig* Form = nullptr;
  std::map<TConfigCheck, bool> Checks, Disabled;
  int32_t Position = 0;
  int32_t ClockIndex = -1;
  std::string Title = "(unset)", Description = "(unset)";
  int Previews = 0;
  TBitmap32 LastPreview;
  bool TimerOn = false;
  int FocusMoves = 0;
  int Closes = 0;
  std::vector<std::string> Messages;
  std::vector<std::string> Log;  // timer switches and closes, in order
  std::function<void()> OnTimerOff;

  bool Checked(TConfigCheck box) const override { return Checks.count(box) && Checks.at(box); }
  void SetChecked(TConfigCheck box, bool on) override { Checks[box] = on; }
  bool Enabled(TConfigCheck box) const override { return !(Disabled.count(box) && Disabled.at(box)); }
  void SetEnabled(TConfigCheck box, bool on) override { Disabled[box] = !on; }
  int32_t SpeedPosition() const override { return Position; }
  void SetSpeedPosition(int32_t position) override { Position = position; }
  int32_t ClockPosIndex() const override { return ClockIndex; }
  void SetClockPosIndex(int32_t index) override { ClockIndex = index; }
  void SetTitle(const std::string& text) override { Title = text; }
  void SetDescription(const std::string& text) override { Description = text; }
  void ShowPreview(const TBitmap32& picture) override {
    ++Previews;
    LastPreview.Assign(picture);
  }
  void FocusPanel() override { ++FocusMoves; }
  void SetTimerEnabled(bool enabled) override {
    if (TimerOn && !enabled && OnTimerOff) OnTimerOff();
    TimerOn = enabled;
    Log.push_back(enabled ? "timer on" : "timer off");
  }
  void Close() override {
    ++Closes;
    Log.push_back("close");
    Form->FormClose();
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }

  // What a user does.
  void Click(TConfigCheck box) {
    if (!Enabled(box)) return;
    Checks[box] = !Checked(box);
    RaiseHandler(*Form, CheckHandler(box));
  }
  void MoveTrackBar(int32_t position) {
    Position = position;
    RaiseHandler(*Form, ConfigControl(TConfigRole::SpeedBar).Handler);
  }
};

class ConfigDialog : public ::testing::Test {
 protected:
  TempDir Home, Runtime;
  TSimulatedClock SimClock{5000};
  TFakeControls Controls;
  test::ScopedEnv Tmp{test::kTempDirVariable, Runtime.Path()};
  std::unique_ptr<TfmCOnfig> Form;
  std::string Scene;

  void SetUp() override { SetClock(&SimClock); }
  void TearDown() override {
    Form.reset();
    SetClock(nullptr);
  }
  // Opens the dialog on a scene "Forest.scr" with the given settings lines (none: no file).
  TfmCOnfig& Open(const std::string& configLines = "", TSceneSpec sceneSpec = TSceneSpec()) {
    Scene = Home.File("Forest.scr");
    test::WriteSceneFile(Scene, test::SceneContainer(sceneSpec));
    if (!configLines.empty()) test::WriteFile(Ini(), "[Config]\r\n" + configLines);
    Form = std::make_unique<TfmCOnfig>(Scene, Controls);
    Controls.Form = Form.get();
    Form->FormShow();
    return *Form;
  }
  std::string Ini() const { return Home.File("Forest.ini"); }
  bool SceneFolderGone() const { return test::FolderEntries(Runtime.Path()).empty(); }
};

TEST_F(ConfigDialog, WithoutASettingsFileShowsTheDefaultsAndTheScene) {
  TSceneSpec sceneSpec;
  sceneSpec.Title = "Caf\xE9 at Dusk";
  Open("", sceneSpec);
  EXPECT_TRUE(Controls.Checked(TConfigCheck::Stretch));
  EXPECT_FALSE(Controls.Checked(TConfigCheck::Proportional));
  EXPECT_TRUE(Controls.Enabled(TConfigCheck::Proportional));
  EXPECT_TRUE(Controls.Checked(TConfigCheck::Sound));
  EXPECT_TRUE(Controls.Checked(TConfigCheck::Music));
  EXPECT_FALSE(Controls.Checked(TConfigCheck::ShowClock));
  EXPECT_FALSE(Controls.Checked(TConfigCheck::AutoPreview));
  EXPECT_FALSE(Controls.Checked(TConfigCheck::AllMonitors));
  EXPECT_EQ(Controls.ClockIndex, 1);  // "Top Right"
  EXPECT_EQ(Controls.Position, 10);
  EXPECT_EQ(SpeedTable[size_t(Controls.Position)], 100);
  EXPECT_EQ(Controls.Title, "Café at Dusk");
  EXPECT_EQ(Controls.Description, "");
  EXPECT_TRUE(Controls.Messages.empty());
  // The still picture: the background squeezed into the preview.
  ASSERT_EQ(Controls.Previews, 1);
  EXPECT_EQ(Controls.LastPreview.Width(), 243);
  EXPECT_EQ(Controls.LastPreview.Height(), 180);
  // The background went through JPEG: near its colour.
  const TColor32 seen = Controls.LastPreview.Pixel(120, 90), authored = sceneSpec.Background.Pixel(32, 24);
  EXPECT_NEAR(RedOf(seen), RedOf(authored), 8);
  EXPECT_NEAR(GreenOf(seen), GreenOf(authored), 8);
  EXPECT_NEAR(BlueOf(seen), BlueOf(authored), 8);
  EXPECT_FALSE(Controls.TimerOn);
}

TEST_F(ConfigDialog, StoredValuesAsTheControlsShowThemAndOkStoresThem) {
  struct Case {
    const char* settings;
    int32_t position, clockIndex;
    bool proportionalEnabled;
    const char* stored;  // the file after OK
  } cases[] = {
      {"", 10, 1, true,
       "Speed=100\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMusic=1\r\nClockPos=1\r\nShowClock=0\r\n"
       "AllMonitors=0\r\n"},
      // Not a step of the track bar: position 0, played and stored at 10 percent.
      {"Speed=55\r\n", 0, 1, true,
       "Speed=10\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMusic=1\r\nClockPos=1\r\nShowClock=0\r\n"
       "AllMonitors=0\r\n"},
      {"Speed=480\r\nClockPos=257\r\n", 19, -1, true,
       "Speed=480\r\nClockPos=-1\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMusic=1\r\nShowClock=0\r\n"
       "AllMonitors=0\r\n"},
      // Proportional keeps its tick while Stretch is off, and OK stores it.
      {"Stretch=0\r\nProportional=1\r\nMusic=0\r\nSound=0\r\nShowClock=1\r\nClockPos=3\r\n", 10, 3, false,
       "Stretch=0\r\nProportional=1\r\nMusic=0\r\nSound=0\r\nShowClock=1\r\nClockPos=3\r\nSpeed=100\r\n"
       "AllMonitors=0\r\n"},
      // Every monitor: ticked from the file and stored after the other keys, where it stood.
      {"AllMonitors=1\r\nSpeed=140\r\n", 12, 1, true,
       "AllMonitors=1\r\nSpeed=140\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMusic=1\r\nClockPos=1\r\n"
       "ShowClock=0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    Controls = TFakeControls();
    Open(c.settings);
    EXPECT_EQ(Controls.Position, c.position);
    EXPECT_EQ(Controls.ClockIndex, c.clockIndex);
    EXPECT_EQ(Controls.Enabled(TConfigCheck::Proportional), c.proportionalEnabled);
    EXPECT_EQ(Controls.Checked(TConfigCheck::AllMonitors), std::string(c.settings).find("AllMonitors=1") == 0);
    Form->MyButton21Click();
    EXPECT_EQ(Controls.Closes, 1);
    EXPECT_EQ(test::ReadFile(Ini()), std::string("[Config]\r\n") + c.stored);
    EXPECT_TRUE(SceneFolderGone());
    Form.reset();
    DeleteFileIfExists(Ini());
  }
}

TEST_F(ConfigDialog, StretchSwitchesProportionalAndKeepsItsTick) {
  Open("Proportional=1\r\n");
  Controls.Click(TConfigCheck::Stretch);
  EXPECT_FALSE(Controls.Enabled(TConfigCheck::Proportional));
  EXPECT_TRUE(Controls.Checked(TConfigCheck::Proportional));
  EXPECT_GE(Controls.FocusMoves, 1);
  Controls.Click(TConfigCheck::Stretch);
  EXPECT_TRUE(Controls.Enabled(TConfigCheck::Proportional));
}

TEST_F(ConfigDialog, AutoPreviewPlaysTheSceneSilentWithWeatherAndNoClockAtOneFramePer32Ms) {
  TSceneSpec sceneSpec;
  sceneSpec.Weather.Kind = 1;
  sceneSpec.Weather.Amount = 200;
  Open("ShowClock=1\r\nSpeed=200\r\n", sceneSpec);
  Controls.Click(TConfigCheck::AutoPreview);
  ASSERT_TRUE(Controls.TimerOn);
  ASSERT_NE(Form->Scene.Engine, nullptr);
  EXPECT_FALSE(Form->Scene.Engine->ShowClock);
  EXPECT_TRUE(TAnimEngineProbe(*Form->Scene.Engine).WeatherOn());
  EXPECT_EQ(Form->Scene.Played->Speed, 200);

  const int before = Controls.Previews;
  TBitmap32 first;
  for (int i = 0; i < 20; ++i) {
    const uint32_t wait = Form->tmrAnimTimer();
    if (i == 0) first.Assign(Controls.LastPreview);
    // A frame that took no time waits the whole period; a slow one waits the least a timer can.
    EXPECT_EQ(wait, 32u);
    SimClock.Advance(wait);
  }
  EXPECT_EQ(Controls.Previews, before + 20);
  EXPECT_NE(Pixels(Controls.LastPreview), Pixels(first));  // the snow moved
  SimClock.Advance(100);
  EXPECT_EQ(Form->tmrAnimTimer(), 1u);
  // A timer that fires a little before the frame is due waits the period, not a wrapped moment.
  SimClock.Advance(0);
  EXPECT_EQ(Form->tmrAnimTimer(), 32u);

  // Unticking stops it; the last frame stays.
  Controls.Click(TConfigCheck::AutoPreview);
  EXPECT_FALSE(Controls.TimerOn);
  EXPECT_EQ(Controls.LastPreview.Width(), 243);
}

TEST_F(ConfigDialog, TheTrackBarStopsThePreviewAndResetOnlyActsOnAChange) {
  Open();
  Controls.Click(TConfigCheck::AutoPreview);
  ASSERT_TRUE(Controls.TimerOn);
  // "Reset" at 10 changes nothing: the preview goes on.
  Form->SpeedButton6Click();
  EXPECT_TRUE(Controls.TimerOn);
  EXPECT_TRUE(Controls.Checked(TConfigCheck::AutoPreview));

  Controls.MoveTrackBar(14);
  EXPECT_FALSE(Controls.TimerOn);
  EXPECT_FALSE(Controls.Checked(TConfigCheck::AutoPreview));

  // Ticked again: the scene starts from its beginning at the new speed.
  Controls.Click(TConfigCheck::AutoPreview);
  EXPECT_TRUE(Controls.TimerOn);
  EXPECT_EQ(TAnimEngineProbe(*Form->Scene.Engine).Speed(), 180);
  Form->SpeedButton6Click();
  EXPECT_EQ(Controls.Position, 10);
  EXPECT_FALSE(Controls.TimerOn);
  EXPECT_FALSE(Controls.Checked(TConfigCheck::AutoPreview));
}

TEST_F(ConfigDialog, OkStopsThePreviewBeforeWritingAndAFailedWriteKeepsTheDialogOpen) {
  Open();
  Controls.Click(TConfigCheck::AutoPreview);
  bool fileAtStop = true;
  Controls.OnTimerOff = [&] { fileAtStop = FileExists(Ini()); };
  Form->MyButton21Click();
  EXPECT_FALSE(fileAtStop);
  EXPECT_TRUE(FileExists(Ini()));
  EXPECT_EQ(Controls.Closes, 1);
  Form.reset();

  // A folder where the file should be: the write fails, the message names the file.
  Controls = TFakeControls();
  DeleteFileIfExists(Ini());
  Open();
  ASSERT_TRUE(CreateFolder(Ini()));
  Form->MyButton21Click();
  ASSERT_EQ(Controls.Messages.size(), 1u);
  EXPECT_EQ(Controls.Messages[0], "Unable to write to " + Ini());
  EXPECT_EQ(Controls.Closes, 0);
  Form->btnCancelClick();
  EXPECT_EQ(Controls.Closes, 1);
  EXPECT_TRUE(SceneFolderGone());
  RemoveEmptyDirectory(Ini());
}

TEST_F(ConfigDialog, CancelAndTheCloseBoxWriteNothingAndLeaveNothing) {
  for (bool closeBox : {false, true}) {
    Controls = TFakeControls();
    Open("Speed=140\r\n");
    Controls.Click(TConfigCheck::AutoPreview);
    Controls.Click(TConfigCheck::Stretch);
    if (closeBox)
      Form->FormClose();
    else
      Form->btnCancelClick();
    EXPECT_FALSE(Controls.TimerOn);
    EXPECT_EQ(test::ReadFile(Ini()), "[Config]\r\nSpeed=140\r\n");
    EXPECT_TRUE(SceneFolderGone()) << closeBox;
    EXPECT_EQ(Form->Scene.Project, nullptr);
    Form.reset();
  }
}

TEST_F(ConfigDialog, AStartThatFailsShowsWhyAndLeavesADialogThatCannotCrash) {
  // The scene folder's name is taken by a file: nothing can be unpacked.
  test::WriteFile(Runtime.File("Forest.scr"), "in the way");
  Open("Speed=140\r\n");
  ASSERT_EQ(Controls.Messages.size(), 1u);
  EXPECT_NE(Controls.Messages[0].find("Forest.scr"), std::string::npos);
  Controls.Click(TConfigCheck::AutoPreview);
  EXPECT_FALSE(Controls.TimerOn);
  EXPECT_EQ(Form->tmrAnimTimer(), 32u);
  Controls.MoveTrackBar(3);
  Form->SpeedButton6Click();
  Form->MyButton21Click();
  EXPECT_EQ(Controls.Closes, 1);
  EXPECT_TRUE(FileExists(Ini()));
  Form.reset();
  DeleteFileIfExists(Runtime.File("Forest.scr"));

  // A scene whose project does not load: the message says so, the rest of the dialog works.
  Controls = TFakeControls();
  const std::string scene = Home.File("Broken.scr");
  test::WriteSceneFile(scene, WriteSceneContainer({{"ZRTemp.zrp", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, TContainerHeader()));
  Form = std::make_unique<TfmCOnfig>(scene, Controls);
  Controls.Form = Form.get();
  Form->FormShow();
  ASSERT_EQ(Controls.Messages.size(), 1u);
  EXPECT_NE(Controls.Messages[0].find("Incorrect Project File!"), std::string::npos);
  EXPECT_EQ(Controls.Title, "");
  EXPECT_EQ(Controls.Position, 10);
  Controls.Click(TConfigCheck::AutoPreview);
  EXPECT_FALSE(Controls.TimerOn);
  Form->btnCancelClick();
  EXPECT_TRUE(SceneFolderGone());
}

// The table both bindings build from: every control inside its parent and the dialog, one box for
// each check, each box raising the handler the form names for it, and every handler reachable.
TEST(ConfigLayout, ControlsFitTheirParentsAndRaiseEveryHandler) {
  const TRect client{0, 0, kConfigDesignWidth, kConfigDesignHeight};
  std::map<TConfigCheck, int> boxes;
  std::map<TConfigHandler, int> raised;
  for (const TConfigControl& c : kConfigControls) {
    SCOPED_TRACE(c.Name);
    const TRect r = ClientPlace(c);
    const TRect parent = c.Parent == TConfigRole::Window ? client : ClientPlace(ConfigControl(c.Parent));
    EXPECT_TRUE(r.Left >= parent.Left && r.Top >= parent.Top && r.Right <= parent.Right && r.Bottom <= parent.Bottom);
    EXPECT_GT(r.Height(), 0);
    if (c.Role == TConfigRole::CheckBox) ++boxes[c.Check];
    ++raised[c.Handler];
  }
  EXPECT_EQ(boxes.size(), kConfigCheckCount);
  for (const auto& [box, count] : boxes) EXPECT_EQ(count, 1);
  EXPECT_EQ(CheckHandler(TConfigCheck::Proportional), TConfigHandler::cbStretchClick);
  EXPECT_EQ(CheckHandler(TConfigCheck::Music), TConfigHandler::cbSoundClick);
  EXPECT_EQ(CheckHandler(TConfigCheck::AutoPreview), TConfigHandler::CheckBox1Click);
  EXPECT_EQ(raised.size(), size_t(TConfigHandler::btnCancelClick) + 1) << "a handler no control raises";
  // The preview, placed through two panels, where the form draws it.
  EXPECT_EQ(ClientPlace(ConfigControl(TConfigRole::Preview)), (TRect{25, 26, 25 + 243, 26 + 180}));
}

// "Show on every monitor" came after the others: it sits in free space, lined up with the boxes
// above it, and covers no other control (as the widest caption a binding gives a box, 140 units).
TEST(ConfigLayout, TheMonitorsBoxLiesInFreeSpace) {
  auto boxOf = [](TConfigCheck check) -> const TConfigControl* {
    for (const TConfigControl& c : kConfigControls)
      if (c.Role == TConfigRole::CheckBox && c.Check == check) return &c;
    return nullptr;
  };
  const TConfigControl* monitors = boxOf(TConfigCheck::AllMonitors);
  ASSERT_NE(monitors, nullptr);
  TRect box = ClientPlace(*monitors);
  box.Right = box.Left + 140;
  EXPECT_LE(box.Right, kConfigDesignWidth);
  EXPECT_EQ(box.Left, ClientPlace(*boxOf(TConfigCheck::Stretch)).Left);
  for (const TConfigControl& c : kConfigControls) {
    if (&c == monitors) continue;
    SCOPED_TRACE(c.Name);
    const TRect r = ClientPlace(c);
    const bool overlaps = r.Left < box.Right && box.Left < r.Right && r.Top < box.Bottom && box.Top < r.Bottom;
    EXPECT_FALSE(overlaps);
  }
}

// Raising a handler id runs the form's handler of that name: here the ones with visible effects.
TEST_F(ConfigDialog, HandlerIdsRunTheFormsHandlers) {
  Open("Speed=30\r\n");
  ASSERT_EQ(Controls.Position, 2);
  RaiseHandler(*Form, TConfigHandler::SpeedButton6Click);
  EXPECT_EQ(Controls.Position, TfmCOnfig::kNormalSpeedPosition);
  const int focusMoves = Controls.FocusMoves;
  RaiseHandler(*Form, TConfigHandler::cbStretchClick);
  EXPECT_EQ(Controls.FocusMoves, focusMoves + 1);
  RaiseHandler(*Form, TConfigHandler::NoHandler);
  EXPECT_EQ(Controls.Closes, 0);
  RaiseHandler(*Form, TConfigHandler::MyButton21Click);
  EXPECT_EQ(Controls.Closes, 1);
  EXPECT_NE(test::ReadFile(Ini()).find("Speed=100"), std::string::npos);
}

}  // namespace
}  // namespace lumi
