#include "bindings/fltk/FltkConfigDialog.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bindings/fltk/FltkWidgets.hpp"
#include "settings/FConfig.hpp"

namespace lumi {

namespace {

constexpr int kClientWidth = 456, kClientHeight = 323;
constexpr Fl_Fontsize kFontSize = 11;  // stands in for Tahoma 8 pt
constexpr char kCaption[] = "Configuration";

int TextWidth(const char* text) {
  fl_font(FL_HELVETICA, kFontSize);
  return int(fl_width(text) + 0.5);
}

// A check box of the options panel, placed by its left and top in the panel; as wide as its
// caption needs.
TCheckBox* MakeCheckBox(const Fl_Group& panel, int left, int top, const char* caption) {
  constexpr int kHeight = 17, kRightPad = 4;
  auto* box = new TCheckBox(panel.x() + left, panel.y() + top, TCheckBox::kCaptionLeft + TextWidth(caption) + kRightPad,
                            kHeight, caption);
  box->color(panel.color());
  return box;
}

// Focus marks appear once the keyboard is used, as in the system's own dialogs; until then a
// click leaves no dotted frame behind.
int ShowFocusOnceKeysArrive(int event, Fl_Window* window) {
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && !Fl::visible_focus()) {
    Fl::visible_focus(1);
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) w->redraw();
  }
  return Fl::handle_(event, window);
}

// The form whose scene folder must go if FLTK ends the program (the X server went away).
TfmCOnfig* gFormOnFatal = nullptr;

void FatalDuringDialog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("lumiscape: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  if (TfmCOnfig* form = std::exchange(gFormOnFatal, nullptr)) form->FormClose();
  std::exit(1);
}

}  // namespace

TFltkConfigControls::TFltkConfigControls(const std::atomic<bool>* stop) : Stop(stop) {
  fl_open_display();  // text widths are measured below
  RegisterDialogBoxTypes();
  FL_NORMAL_SIZE = kFontSize;
  const Fl_Color face = fl_rgb_color(0xF0, 0xF0, 0xF0);

  Window = std::make_unique<Fl_Double_Window>(kClientWidth, kClientHeight, kCaption);
  Window->color(face);
  Window->xclass("lumiscape");
  Window->callback(
      [](Fl_Widget*, void* self) {
        // The close box leaves without writing, like Cancel but without its handler.
        static_cast<TFltkConfigControls*>(self)->Close();
      },
      this);

  Panel1 = new Fl_Group(9, 11, 280, 306);
  Panel1->box(FL_NO_BOX);
  {
    const int px = Panel1->x(), py = Panel1->y();
    // A faint card under the texts, a band behind the preview's frame (Panel4 at 8, 7;
    // 259 x 195) and a soft shadow under the frame: each a step darker towards the picture.
    new TBackdrop(px, py, Panel1->w(), Panel1->h(), 0xF0F0F0,
                  {{0, 0, 278, 306, 10, 0xE8E8E8},
                   {2, 1, 274, 207, 8, 0xE0E0E0},
                   {9, 9, 259, 195, 3, 0xD0D0D0, 3}});
    auto* panel4 = new Fl_Group(px + 8, py + 7, 259, 195);
    panel4->box(kPictureFrameBox);
    panel4->color(FL_WHITE);
    auto* panel2 = new Fl_Group(panel4->x() + 8, panel4->y() + 8, 243, 180);
    panel2->box(FL_FLAT_BOX);
    panel2->color(FL_WHITE);
    Preview = new TPreviewBox(panel2->x(), panel2->y(), panel2->w(), panel2->h());
    panel2->end();
    panel4->end();

    Title = new TTextBox(px + 11, py + 212, 257, 13, 13, false);
    Title->labelfont(FL_HELVETICA_BOLD);
    Description = new TTextBox(px + 12, py + 233, 251, 54, 13, true);
  }
  Panel1->end();

  auto* panel3 = new Fl_Group(289, 19, 160, 230);
  panel3->box(kPanelFrameBox);
  panel3->color(FL_WHITE);
  {
    const int px = panel3->x(), py = panel3->y();
    (new TTextBox(px + 65, py + 6, TextWidth("Speed") + 1, 13, 13, false))->Text("Speed");

    Speed = new TTickSlider(px + 5, py + 25, 148, 20, 20, 5);
    Speed->callback(&Raise, Event(&TfmCOnfig::tbSpeedChange));

    auto* reset = new Fl_Button(px + 39, py + 51, 82, 19, "Reset");
    reset->clear_visible_focus();
    reset->callback(&Raise, Event(&TfmCOnfig::SpeedButton6Click));

    struct TCheckPlace {
      TConfigCheck Box;
      int Top;
      const char* Caption;
      void (TfmCOnfig::*Handler)();
    };
    const TCheckPlace checks[] = {
        {TConfigCheck::Stretch, 80, "Stretch", &TfmCOnfig::cbStretchClick},
        {TConfigCheck::Proportional, 98, "Proportional", &TfmCOnfig::cbStretchClick},
        {TConfigCheck::Sound, 117, "Sound", &TfmCOnfig::cbSoundClick},
        {TConfigCheck::Music, 135, "Music", &TfmCOnfig::cbSoundClick},
        {TConfigCheck::ShowClock, 153, "Show Clock", &TfmCOnfig::cbSoundClick},
        {TConfigCheck::AutoPreview, 206, "Auto Preview", &TfmCOnfig::CheckBox1Click},
    };
    for (const TCheckPlace& c : checks) {
      TCheckBox* box = MakeCheckBox(*panel3, 7, c.Top, c.Caption);
      box->callback(&Raise, Event(c.Handler));
      Boxes[size_t(c.Box)] = box;
    }
  }
  panel3->end();

  // Over the lower part of the options panel, between Show Clock and Auto Preview.
  ClockPos = new Fl_Choice(312, 191, 129, 21);
  for (const char* item : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}) ClockPos->add(item);
  ClockPos->value(-1);

  auto* ok = new TDefaultButton(292, 282, 75, 25, "OK");
  ok->callback(&Raise, Event(&TfmCOnfig::MyButton21Click));
  auto* cancel = new Fl_Button(372, 282, 75, 25, "Cancel");
  cancel->shortcut(FL_Escape);
  cancel->callback(&Raise, Event(&TfmCOnfig::btnCancelClick));

  Window->end();
  Window->resizable(nullptr);
  Window->size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh);
  Window->position(sx + (sw - kClientWidth) / 2, sy + (sh - kClientHeight) / 2);
}

TFltkConfigControls::~TFltkConfigControls() {
  Fl::remove_timeout(&TimerTick, this);
  Fl::remove_timeout(&WatchStopDuringMessage, this);
}

TFltkConfigControls::TEvent* TFltkConfigControls::Event(void (TfmCOnfig::*handler)()) {
  return &Events.emplace_back(TEvent{this, handler});
}

void TFltkConfigControls::Raise(Fl_Widget*, void* event) {
  const TEvent& e = *static_cast<TEvent*>(event);
  if (e.Owner->Form && e.Owner->Open) (e.Owner->Form->*e.Handler)();
}

void TFltkConfigControls::Show() {
  Window->show();
  Open = true;
}

bool TFltkConfigControls::Checked(TConfigCheck box) const { return Box(box)->value() != 0; }
void TFltkConfigControls::SetChecked(TConfigCheck box, bool on) { Box(box)->value(on ? 1 : 0); }
bool TFltkConfigControls::Enabled(TConfigCheck box) const { return Box(box)->active() != 0; }

void TFltkConfigControls::SetEnabled(TConfigCheck box, bool on) {
  if (on)
    Box(box)->activate();
  else
    Box(box)->deactivate();
}

int32_t TFltkConfigControls::SpeedPosition() const { return Speed->Position(); }
void TFltkConfigControls::SetSpeedPosition(int32_t position) { Speed->value(std::clamp(position, 0, 20)); }
int32_t TFltkConfigControls::ClockPosIndex() const { return ClockPos->value(); }
void TFltkConfigControls::SetClockPosIndex(int32_t index) { ClockPos->value(index >= 0 && index < 4 ? index : -1); }
void TFltkConfigControls::SetTitle(const std::string& text) { Title->Text(text); }
void TFltkConfigControls::SetDescription(const std::string& text) { Description->Text(text); }
void TFltkConfigControls::ShowPreview(const TBitmap32& picture) { Preview->Show(picture); }
void TFltkConfigControls::FocusPanel() { Fl::focus(Panel1); }

void TFltkConfigControls::SetTimerEnabled(bool enabled) {
  Fl::remove_timeout(&TimerTick, this);
  TimerOn = enabled;
  if (!enabled) return;
  Fl::add_timeout(0.0, &TimerTick, this);
  if (InTimer) ArmedInTimer = true;
}

void TFltkConfigControls::TimerTick(void* p) {
  auto* self = static_cast<TFltkConfigControls*>(p);
  if (!self->TimerOn || !self->Form) return;
  self->InTimer = true;
  self->ArmedInTimer = false;
  const uint32_t waitMs = self->Form->tmrAnimTimer();
  self->InTimer = false;
  // A handler that restarted the timer has armed it already. The delay counts from now: the
  // form has taken the time the frame took off it, and repeat_timeout, counting from when this
  // call was due, would take it off again and bring the next frame before the form expects it.
  if (self->TimerOn && !self->ArmedInTimer) Fl::add_timeout(waitMs / 1000.0, &TimerTick, self);
}

void TFltkConfigControls::Close() {
  if (Form) Form->FormClose();
  SetTimerEnabled(false);
  Window->hide();
  Open = false;
}

void TFltkConfigControls::ShowMessage(const std::string& text) {
  // The box runs its own loop; a stop request must still end it.
  if (Stop) Fl::add_timeout(0.1, &WatchStopDuringMessage, this);
  fl_message_title(kCaption);
  fl_alert("%s", text.c_str());
  Fl::remove_timeout(&WatchStopDuringMessage, this);
}

void TFltkConfigControls::WatchStopDuringMessage(void* p) {
  auto* self = static_cast<TFltkConfigControls*>(p);
  if (self->Stop->load()) {
    if (Fl_Window* box = Fl::modal()) box->hide();
    return;
  }
  Fl::repeat_timeout(0.1, &WatchStopDuringMessage, self);
}

int RunConfigDialog(const std::string& exePath, const std::atomic<bool>* stop) {
  Fl::scheme("gtk+");
  Fl::background(0xF0, 0xF0, 0xF0);
  Fl::set_color(FL_SELECTION_COLOR, 0x00, 0x78, 0xD7);  // the list's highlight in the dialog's accent
  fl_message_font(FL_HELVETICA, 12);
  Fl::visible_focus(0);
  Fl::event_dispatch(&ShowFocusOnceKeysArrive);
  TFltkConfigControls controls(stop);
  TfmCOnfig form(exePath, controls);
  controls.Attach(form);
  gFormOnFatal = &form;
  void (*const fatalBefore)(const char*, ...) = std::exchange(Fl::fatal, &FatalDuringDialog);
  // Shown first, so that a message of the start has the dialog as its parent.
  controls.Show();
  form.FormShow();
  while (controls.IsOpen()) {
    if (stop && stop->load()) {
      form.btnCancelClick();
      break;
    }
    Fl::wait(0.1);
  }
  form.FormClose();
  Fl::fatal = fatalBefore;
  gFormOnFatal = nullptr;
  return 0;
}

}  // namespace lumi
