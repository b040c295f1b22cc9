/*
 * Runs the settings dialog against an abstract set of controls: it unpacks and loads the scene,
 * shows the stored settings, plays a preview and writes the choices back. Changes made by the
 * program go through SetCheck and SetSpeedPosition, which raise the same handlers as a user's
 * click. The preview is driven by a timer whose handler draws one frame and returns the wait until
 * the next. Closing frees the scene before its unpacked files are removed.
 */
#include "settings/FConfig.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "platform/Clock.hpp"
#include "platform/Drawing.hpp"
#include "platform/TextCodec.hpp"
#include "platform/os/Files.hpp"
#include "scene/uCommonConst.hpp"
#include "settings/ConfigLayout.hpp"

namespace lumi {

TfmCOnfig::TfmCOnfig(std::string exePath, IConfigControls& controls)
    : ExePath(std::move(exePath)), Controls(controls) {}

// FormClose does its work once, so a form that was closed earlier passes through here without
// effect.
TfmCOnfig::~TfmCOnfig() { FormClose(); }

void TfmCOnfig::FormShow() {
  try {
    // Must exist before ShowPicture is called below, which draws nothing without it.
    PreviewBitmap = std::make_unique<TBitmap32>(kPreviewWidth, kPreviewHeight);
    PreparePreviewScene(ExePath);
    IniFileName = SettingsFileName(ExePath);

    const TUserSettings s = ReadUserSettings(IniFileName);
    SetCheck(TConfigCheck::Stretch, s.Stretch);
    SetCheck(TConfigCheck::Proportional, s.Proportional);
    SetCheck(TConfigCheck::Sound, s.Sound);
    SetCheck(TConfigCheck::Music, s.Music.value_or(true));
    SetCheck(TConfigCheck::ShowClock, s.ShowClock);
    SetCheck(TConfigCheck::AllMonitors, s.AllMonitors);
    const bool corner = s.ClockPos >= 0 && s.ClockPos < int32_t(kClockCornerNames.size());
    // A stored corner outside 0..3 is passed on as -1 rather than as an index the list does not
    // have.
    Controls.SetClockPosIndex(corner ? s.ClockPos : -1);
    // Set here as well, because SetCheck raises no handler when the box already has the stored
    // state.
    Controls.SetEnabled(TConfigCheck::Proportional, Controls.Checked(TConfigCheck::Stretch));

    Controls.SetTitle(Cp1252ToUtf8(Scene.Project->Title));
    Controls.SetDescription(Cp1252ToUtf8(Scene.Project->Description));
    if (Scene.HasPicture()) ShowPicture(Scene.Project->Background);

    // A stored speed that is no step of the track bar leaves it at 0 (10 percent).
    for (int32_t i = 0; i < int32_t(SpeedTable.size()); ++i)
      if (SpeedTable[size_t(i)] == s.Speed) SetSpeedPosition(i);
    // Shown last, so the dialog is already filled in and the settings can still be changed without
    // a scene.
    if (!LoadError.empty()) Controls.ShowMessage(LoadError);
  } catch (const std::exception& e) {
    Controls.ShowMessage(e.what());
  }
}

void TfmCOnfig::PreparePreviewScene(const std::string& exePath) {
  SceneFiles.UnpackForProgram(exePath, exePath);
  LoadError.clear();
  if (!Scene.Load(SceneFiles)) {
    // A sentence of its own in the message box.
    LoadError = SceneFiles.LoadError(Scene.Project->LastError);
    LoadError[0] = char(std::toupper(static_cast<unsigned char>(LoadError[0])));
  }
}

void TfmCOnfig::cbStretchClick() {
  Controls.FocusPanel();
  Controls.SetEnabled(TConfigCheck::Proportional, Controls.Checked(TConfigCheck::Stretch));
}

// A running preview took its speed when it started, so moving the bar ends it; ticking Auto
// Preview again starts one at the new speed.
void TfmCOnfig::tbSpeedChange() {
  SetCheck(TConfigCheck::AutoPreview, false);
  SetPreviewRunning(Controls.Checked(TConfigCheck::AutoPreview));
}

void TfmCOnfig::SpeedButton6Click() { SetSpeedPosition(kNormalSpeedPosition); }

void TfmCOnfig::CheckBox1Click() { SetPreviewRunning(Controls.Checked(TConfigCheck::AutoPreview)); }

// Stopping only turns the timer off: the engine and the last picture stay. A start also turns it
// off first, so no tick is pending while the scene is set up, and on again only if an engine came
// out of it.
void TfmCOnfig::SetPreviewRunning(bool run) {
  Controls.SetTimerEnabled(false);
  if (!run || !Scene.HasPicture()) return;
  // The preview plays the scene at its own size, silent and without the clock.
  TPlayOptions options;
  options.Stretch = false;
  options.Speed = SpeedTable[size_t(Controls.SpeedPosition())];
  options.ShowClock = false;
  Scene.Start(options, kPreviewWidth, kPreviewHeight);
  LastFrameTick = Clock().TickCount();
  if (Scene.Engine) Controls.SetTimerEnabled(true);
}

uint32_t TfmCOnfig::tmrAnimTimer() {
  if (!Scene.Engine || !PreviewBitmap) return kFramePeriodMs;
  Scene.Engine->RenderFrame();
  ShowPicture(Scene.Engine->OutputBitmap());
  // The next frame is due one period after this one began; the dialog's thread never sleeps.
  // LastFrameTick is when this frame was due; a timer may fire a little early.
  const uint32_t now = Clock().TickCount();
  // The unsigned difference survives a wrap of the tick counter, and the signed view makes an
  // early tick negative, which counts as 0. With a period of 40 and a frame due at 1000, finishing
  // at 1015 gives a wait of 25 and the next due time 1040. Finishing at 1050 gives a wait of 1 and
  // due time 1051, so lost time is not caught up.
  const int32_t spent = std::max(int32_t(now - LastFrameTick), 0);
  const uint32_t wait = spent < int32_t(kFramePeriodMs) ? kFramePeriodMs - uint32_t(spent) : 1;
  LastFrameTick = now + wait;
  return wait;
}

void TfmCOnfig::ShowPicture(const TBitmap32& picture) {
  if (!PreviewBitmap) return;
  StretchNearest(*PreviewBitmap, kPreviewWidth, kPreviewHeight, picture);
  Controls.ShowPreview(*PreviewBitmap);
}

TUserSettings TfmCOnfig::ChosenSettings() const {
  TUserSettings s;
  s.Speed = SpeedTable[size_t(Controls.SpeedPosition())];
  s.Stretch = Controls.Checked(TConfigCheck::Stretch);
  s.Proportional = Controls.Checked(TConfigCheck::Proportional);
  s.Sound = Controls.Checked(TConfigCheck::Sound);
  s.Music = Controls.Checked(TConfigCheck::Music);
  s.ClockPos = Controls.ClockPosIndex();
  s.ShowClock = Controls.Checked(TConfigCheck::ShowClock);
  s.AllMonitors = Controls.Checked(TConfigCheck::AllMonitors);
  return s;
}

void TfmCOnfig::MyButton21Click() {
  SetCheck(TConfigCheck::AutoPreview, false);
  // Still empty when FormShow failed before it reached the file name.
  if (IniFileName.empty()) IniFileName = SettingsFileName(ExePath);
  try {
    WriteUserSettings(IniFileName, ChosenSettings());
  } catch (const std::exception& e) {
    Controls.ShowMessage(e.what());
    return;  // the dialog stays open
  }
  Controls.Close();
}

void TfmCOnfig::btnCancelClick() {
  SetPreviewRunning(false);
  SetCheck(TConfigCheck::AutoPreview, false);
  Controls.Close();
}

// Closed is set before the work, so a failure part-way is not retried by the destructor. Nothing
// may escape from here, since an exception leaving a destructor ends the program.
void TfmCOnfig::FormClose() {
  if (Closed) return;
  Closed = true;
  try {
    SetCheck(TConfigCheck::AutoPreview, false);
    Controls.SetTimerEnabled(false);
    Scene.Free();  // the objects stop ticking before the project goes
    PreviewBitmap.reset();
    RemoveExtractedFiles();
  } catch (...) {
    // Whatever cannot be removed stays behind without a message.
  }
}

// The exception skips nothing else, as this is the last step of FormClose, which swallows it.
void TfmCOnfig::RemoveExtractedFiles() {
  if (!SceneFiles.Remove()) throw std::runtime_error(SceneFiles.RemoveError());
}

// The box is changed before its handler runs, because the handlers read the state back from the
// controls. An unchanged box raises nothing.
void TfmCOnfig::SetCheck(TConfigCheck box, bool on) {
  if (Controls.Checked(box) == on) return;
  Controls.SetChecked(box, on);
  RaiseHandler(*this, CheckHandler(box));
}

void TfmCOnfig::SetSpeedPosition(int32_t position) {
  if (Controls.SpeedPosition() == position) return;
  Controls.SetSpeedPosition(position);
  tbSpeedChange();
}

}  // namespace lumi
