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
#include "settings/ConfigLayout.hpp"
#include "settings/FConfig.hpp"

namespace lumi {

namespace {

constexpr Fl_Fontsize kFontSize = 11;  // stands in for Tahoma 8 pt
constexpr int kLinePitch = 13;
constexpr int kDescriptionMargin = 6;  // below the description, inside the card
constexpr char kCaption[] = "Configuration";

int TextWidth(const char* text) {
  fl_font(FL_HELVETICA, kFontSize);
  return int(fl_width(text) + 0.5);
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
  if (TfmCOnfig* form = std::exchange(gFormOnFatal, nullptr)) {
    // The scene's files go first: closing the form may touch the lost display again, and a
    // second fatal error there ends the process before this one has cleaned up.
    try {
      form->RemoveExtractedFiles();
    } catch (...) {
    }
    form->FormClose();
  }
  std::exit(1);
}

}  // namespace

TFltkConfigControls::TFltkConfigControls(const std::atomic<bool>* stop) : Stop(stop) {
  fl_open_display();  // text widths are measured below
  RegisterDialogBoxTypes();
  FL_NORMAL_SIZE = kFontSize;
  const Fl_Color face = fl_rgb_color(0xF0, 0xF0, 0xF0);

  Window = std::make_unique<Fl_Double_Window>(kConfigDesignWidth, kConfigDesignHeight, kCaption);
  Window->color(face);
  Window->xclass("lumiscape");
  Window->callback(
      [](Fl_Widget*, void* self) {
        // The close box leaves without writing, like Cancel but without its handler.
        static_cast<TFltkConfigControls*>(self)->Close();
      },
      this);

  // Every control is placed into its parent by hand, in the table's order.
  Fl_Group::current(nullptr);
  for (const TConfigControl& c : kConfigControls) Build(c);
  Window->end();

  Window->resizable(nullptr);
  Window->size_range(kConfigDesignWidth, kConfigDesignHeight, kConfigDesignWidth, kConfigDesignHeight);
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh);
  Window->position(sx + (sw - kConfigDesignWidth) / 2, sy + (sh - kConfigDesignHeight) / 2);
}

TFltkConfigControls::~TFltkConfigControls() {
  Fl::remove_timeout(&TimerTick, this);
  Fl::remove_timeout(&WatchStopDuringMessage, this);
}

void TFltkConfigControls::Build(const TConfigControl& c) {
  const TRect r = ClientPlace(c);
  const int x = r.Left, y = r.Top, w = r.Width(), h = r.Height();
  const Fl_Color white = FL_WHITE;
  Fl_Widget* widget = nullptr;
  switch (c.Role) {
    case TConfigRole::Window: return;
    case TConfigRole::Panel: {
      auto* panel = new Fl_Group(x, y, w, h);
      panel->box(FL_NO_BOX);
      // A faint card under the texts, a band behind the preview's frame and a soft shadow under
      // the frame: each a step darker towards the picture.
      const TRect frame = ConfigControl(TConfigRole::PictureFrame).Place;
      panel->add(new TBackdrop(x, y, w, h, 0xF0F0F0,
                               {{0, 0, w - 2, h, 10, 0xE8E8E8},
                                {2, 1, w - 6, frame.Bottom + 5, 8, 0xE0E0E0},
                                {frame.Left + 1, frame.Top + 2, frame.Width(), frame.Height(), 3, 0xD0D0D0, 3}}));
      Panel1 = panel;
      widget = panel;
      break;
    }
    case TConfigRole::PictureFrame:
    case TConfigRole::PicturePanel:
    case TConfigRole::OptionsPanel: {
      auto* panel = new Fl_Group(x, y, w, h);
      panel->box(c.Role == TConfigRole::PictureFrame   ? kPictureFrameBox
                 : c.Role == TConfigRole::OptionsPanel ? kPanelFrameBox
                                                        : FL_FLAT_BOX);
      panel->color(white);
      widget = panel;
      break;
    }
    case TConfigRole::Preview: widget = Preview = new TPreviewBox(x, y, w, h); break;
    case TConfigRole::Title:
      widget = Title = new TTextBox(x, y, w, h, kLinePitch, false);
      Title->labelfont(FL_HELVETICA_BOLD);
      break;
    case TConfigRole::Description: {
      // Down to the card's lower margin: room for a fifth line, as the native dialog gives it.
      const int32_t bottom = ConfigControl(c.Parent).Place.Height() - kDescriptionMargin;
      widget = Description = new TTextBox(x, y, w, std::max(h, bottom - c.Place.Top), kLinePitch, true);
      break;
    }
    case TConfigRole::Label: {
      auto* label = new TTextBox(x, y, w > 0 ? w : TextWidth(c.Caption) + 1, h, kLinePitch, false);
      label->Text(c.Caption);
      widget = label;
      break;
    }
    case TConfigRole::SpeedBar: widget = Speed = new TTickSlider(x, y, w, h, kSpeedLastPosition, kSpeedTickEvery); break;
    case TConfigRole::ResetButton:
      widget = new Fl_Button(x, y, w, h, c.Caption);
      widget->clear_visible_focus();
      break;
    case TConfigRole::CheckBox: {
      constexpr int kRightPad = 4;
      auto* box = new TCheckBox(x, y, w > 0 ? w : TCheckBox::kCaptionLeft + TextWidth(c.Caption) + kRightPad, h,
                                c.Caption);
      Boxes[size_t(c.Check)] = box;
      widget = box;
      break;
    }
    case TConfigRole::ClockPosList:
      ClockPos = new Fl_Choice(x, y, w, h);
      for (const char* item : kClockCornerNames) ClockPos->add(item);
      ClockPos->value(-1);
      widget = ClockPos;
      break;
    case TConfigRole::OkButton: widget = new TDefaultButton(x, y, w, h, c.Caption); break;
    case TConfigRole::CancelButton: {
      auto* cancel = new Fl_Button(x, y, w, h, c.Caption);
      cancel->shortcut(FL_Escape);
      widget = cancel;
      break;
    }
  }
  Fl_Group* parent = c.Parent == TConfigRole::Window ? Window.get() : Groups[size_t(c.Parent)];
  parent->add(widget);
  // A check box takes its panel's colour, also when greyed out.
  if (c.Role == TConfigRole::CheckBox) widget->color(parent->color());
  if (auto* group = widget->as_group()) Groups[size_t(c.Role)] = group;
  if (c.Handler != TConfigHandler::NoHandler) widget->callback(&Raise, &Events.emplace_back(TEvent{this, c.Handler}));
}

void TFltkConfigControls::Raise(Fl_Widget*, void* event) {
  const TEvent& e = *static_cast<TEvent*>(event);
  if (e.Owner->Form && e.Owner->Open) RaiseHandler(*e.Owner->Form, e.Handler);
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
void TFltkConfigControls::SetSpeedPosition(int32_t position) { Speed->value(std::clamp(position, 0, kSpeedLastPosition)); }
int32_t TFltkConfigControls::ClockPosIndex() const { return ClockPos->value(); }
void TFltkConfigControls::SetClockPosIndex(int32_t index) { ClockPos->value(index >= 0 && index < int32_t(kClockCornerNames.size()) ? index : -1); }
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
