#pragma once
// The settings dialog on FLTK 1.3: its window and controls behind IConfigControls, and the loop
// that runs it for the player's /C mode.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "settings/ConfigLayout.hpp"
#include "settings/IConfigControls.hpp"

class Fl_Choice;
class Fl_Double_Window;
class Fl_Group;
class Fl_Widget;

namespace lumi {

class TfmCOnfig;
class TCheckBox;
class TPreviewBox;
class TTextBox;
class TTickSlider;

class TFltkConfigControls final : public IConfigControls {
 public:
  // Builds the window, hidden, centred on the screen. `stop`, when set, also closes a message box
  // that is open.
  explicit TFltkConfigControls(const std::atomic<bool>* stop = nullptr);
  ~TFltkConfigControls() override;
  TFltkConfigControls(const TFltkConfigControls&) = delete;
  TFltkConfigControls& operator=(const TFltkConfigControls&) = delete;

  // The form whose handlers the controls raise; nothing is raised before.
  void Attach(TfmCOnfig& form) { Form = &form; }
  void Show();
  bool IsOpen() const { return Open; }

  bool Checked(TConfigCheck box) const override;
  void SetChecked(TConfigCheck box, bool on) override;
  bool Enabled(TConfigCheck box) const override;
  void SetEnabled(TConfigCheck box, bool on) override;
  int32_t SpeedPosition() const override;
  void SetSpeedPosition(int32_t position) override;
  int32_t ClockPosIndex() const override;
  void SetClockPosIndex(int32_t index) override;
  void SetTitle(const std::string& text) override;
  void SetDescription(const std::string& text) override;
  void ShowPreview(const TBitmap32& picture) override;
  void FocusPanel() override;
  void SetTimerEnabled(bool enabled) override;
  void Close() override;
  void ShowMessage(const std::string& text) override;

 private:
  // What a widget's callback raises: one of the form's handlers.
  struct TEvent {
    TFltkConfigControls* Owner;
    TConfigHandler Handler;
  };
  // Makes one control of the table and puts it into its parent.
  void Build(const TConfigControl& control);
  static void Raise(Fl_Widget* widget, void* event);
  static void TimerTick(void* self);
  static void WatchStopDuringMessage(void* self);
  TCheckBox* Box(TConfigCheck box) const { return Boxes[size_t(box)]; }

  std::unique_ptr<Fl_Double_Window> Window;
  Fl_Group* Panel1 = nullptr;
  TPreviewBox* Preview = nullptr;
  TTextBox* Title = nullptr;
  TTextBox* Description = nullptr;
  TTickSlider* Speed = nullptr;
  Fl_Choice* ClockPos = nullptr;
  std::array<TCheckBox*, kConfigCheckCount> Boxes{};
  std::array<Fl_Group*, size_t(TConfigRole::CancelButton) + 1> Groups{};  // the panels, by role
  std::deque<TEvent> Events;  // the widgets keep pointers to them

  const std::atomic<bool>* Stop;
  TfmCOnfig* Form = nullptr;
  bool Open = false;
  bool TimerOn = false;
  bool InTimer = false;
  bool ArmedInTimer = false;
};

// Shows the settings dialog of the scene in `exePath` and runs it until it closes: OK, Cancel,
// the window's close box, or `stop` (set by a signal), which closes it as Cancel does. Returns 0.
int RunConfigDialog(const std::string& exePath, const std::atomic<bool>* stop);

}  // namespace lumi
