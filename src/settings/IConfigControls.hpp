#pragma once
// What the settings dialog's logic needs of its controls. A widget binding fills it in (FLTK
// here, Win32 controls on Windows); the tests use a fake. Setting a state from the program never
// raises the control's event: the dialog raises it itself when the state really changed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/TBitmap32.hpp"

namespace lumi {

// The dialog's check boxes, by their role: cbStretch, cbProportional, cbSound, cbMusic,
// cbShowClock, CheckBox1 ("Auto Preview") and cbAllMonitors ("Show on every monitor").
enum class TConfigCheck { Stretch, Proportional, Sound, Music, ShowClock, AutoPreview, AllMonitors };
inline constexpr size_t kConfigCheckCount = size_t(TConfigCheck::AllMonitors) + 1;

class IConfigControls {
 public:
  virtual ~IConfigControls() = default;

  virtual bool Checked(TConfigCheck box) const = 0;
  virtual void SetChecked(TConfigCheck box, bool on) = 0;
  virtual bool Enabled(TConfigCheck box) const = 0;
  virtual void SetEnabled(TConfigCheck box, bool on) = 0;
  // tbSpeed: positions 0..20.
  virtual int32_t SpeedPosition() const = 0;
  virtual void SetSpeedPosition(int32_t position) = 0;
  // cbClockPos: the selected item's index 0..3, -1 when none is selected.
  virtual int32_t ClockPosIndex() const = 0;
  virtual void SetClockPosIndex(int32_t index) = 0;
  // lblTitle and lblDesc, UTF-8.
  virtual void SetTitle(const std::string& text) = 0;
  virtual void SetDescription(const std::string& text) = 0;
  // imgPreview: shows a copy of `picture` (243 x 180) and repaints.
  virtual void ShowPreview(const TBitmap32& picture) = 0;
  // Moves the keyboard focus to the panel around the preview.
  virtual void FocusPanel() = 0;
  // tmrAnim: while enabled, the binding calls tmrAnimTimer, each time after the delay that the
  // previous call returned (the first call at once). Disabling stops the calls.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Closes the window: the binding runs the dialog's FormClose, then the window goes.
  virtual void Close() = 0;
  // A message box with an OK button; returns when the user has closed it.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace lumi
