#pragma once
// The settings dialog as native Win32 controls behind IConfigControls, and the loop that runs it
// for the player's /C mode.
#include <windows.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "settings/ConfigLayout.hpp"
#include "settings/IConfigControls.hpp"

namespace lumi {

class TfmCOnfig;

class TWin32ConfigControls final : public IConfigControls {
 public:
  // Builds the window, hidden, centred on the screen; `owner` (may be null) is the window of the
  // program that asked for the settings, /C:<HWND>.
  TWin32ConfigControls(HWND owner, const std::atomic<bool>* stop);
  ~TWin32ConfigControls() override;
  TWin32ConfigControls(const TWin32ConfigControls&) = delete;
  TWin32ConfigControls& operator=(const TWin32ConfigControls&) = delete;

  void Attach(TfmCOnfig& form) { Form = &form; }
  void Show();
  bool IsOpen() const { return Open; }
  HWND Handle() const { return Window; }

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
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PreviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Makes the control at `index` in the table (the panels that only hold others make none).
  void Build(size_t index);
  // Sizes the window and places the controls and their fonts: the design layout at `dpi`.
  void LayOut(UINT dpi);
  void Raise(TConfigHandler handler);
  HWND Box(TConfigCheck box) const { return Boxes[size_t(box)]; }

  HWND Window = nullptr;
  std::vector<HWND> Controls;  // by index in the control table; null for the panels
  UINT Dpi = 96;
  HWND Owner = nullptr;
  HWND Preview = nullptr;
  HWND Title = nullptr;
  HWND Description = nullptr;
  HWND Speed = nullptr;
  HWND ClockPos = nullptr;
  std::array<HWND, kConfigCheckCount> Boxes{};
  HFONT Font = nullptr;
  HFONT BoldFont = nullptr;
  TBitmap32 Picture;

  const std::atomic<bool>* Stop;
  TfmCOnfig* Form = nullptr;
  bool Open = false;
  bool TimerOn = false;
  bool InTimer = false;
  bool ArmedInTimer = false;
  int32_t LastSpeedPosition = 0;  // the track bar's position as last told, by the user or the form
};

// Shows the settings dialog of the scene in `exePath`, owned by `owner` (may be null), and runs
// it until it closes: OK, Cancel, the close box, or `stop`, which closes it as Cancel does.
// Returns 0.
int RunConfigDialog(const std::string& exePath, HWND owner, const std::atomic<bool>* stop);

}  // namespace lumi
