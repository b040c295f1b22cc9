#pragma once
// The settings dialog's controls in one table: what each control is, its parent, its place and
// size in design units (pixels of the dialog at its design size, in the parent's coordinates),
// its caption and the handler of the form it raises. The widget bindings build their controls by
// walking the table and route every event through RaiseHandler, as the form does itself when the
// program changes a box.
#include <array>
#include <cstdint>
#include <span>

#include "platform/TRect.hpp"
#include "settings/IConfigControls.hpp"

namespace lumi {

class TfmCOnfig;

// The dialog's client area at its design size.
inline constexpr int32_t kConfigDesignWidth = 456, kConfigDesignHeight = 323;

enum class TConfigRole {
  Window,        // the client area: the parent of the outermost controls, no entry of its own
  Panel,         // Panel1: the preview and the scene's texts; takes the keyboard focus
  PictureFrame,  // Panel4: the preview's frame
  PicturePanel,  // Panel2: white, inside the frame
  Preview,       // imgPreview: the preview picture
  Title,         // lblTitle: bold, one line
  Description,   // lblDesc: wrapped
  OptionsPanel,  // Panel3: white with a thin grey frame
  Label,         // Label5: a caption, as wide as its text
  SpeedBar,      // tbSpeed: positions 0..kSpeedLastPosition
  ResetButton,   // SpeedButton1: a button that takes no focus
  CheckBox,      // one of the TConfigCheck boxes, as wide as its caption
  ClockPosList,  // cbClockPos: a drop-down list of kClockCornerNames
  OkButton,      // OK: Enter presses it
  CancelButton,  // Button1: Escape presses it
};

// The form's handlers a control can raise, named as the form names them.
enum class TConfigHandler {
  NoHandler,  // not "None": X11 headers define that name as a macro
  cbStretchClick,
  cbSoundClick,
  tbSpeedChange,
  SpeedButton6Click,
  CheckBox1Click,
  MyButton21Click,
  btnCancelClick,
};

struct TConfigControl {
  const char* Name;  // the control's name on the form
  TConfigRole Role;
  TConfigRole Parent;
  TRect Place;  // in the parent's coordinates; a width of 0: as wide as the caption needs
  const char* Caption = "";
  TConfigHandler Handler = TConfigHandler::NoHandler;
  TConfigCheck Check = TConfigCheck::Stretch;  // only for a CheckBox
};

namespace config_layout {
constexpr TRect Place(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}
constexpr int32_t kCheckHeight = 17;
}  // namespace config_layout

// In creation order, which is also the order the keyboard visits them in. A parent comes before
// its children.
namespace config_layout {
using R = TConfigRole;
using H = TConfigHandler;
using C = TConfigCheck;
inline constexpr TConfigControl kControls[] = {
    {"Panel1", R::Panel, R::Window, Place(9, 11, 280, 306)},
    {"Panel4", R::PictureFrame, R::Panel, Place(8, 7, 259, 195)},
    {"Panel2", R::PicturePanel, R::PictureFrame, Place(8, 8, 243, 180)},
    {"imgPreview", R::Preview, R::PicturePanel, Place(0, 0, 243, 180)},
    {"lblTitle", R::Title, R::Panel, Place(11, 212, 257, 13)},
    {"lblDesc", R::Description, R::Panel, Place(12, 233, 251, 54)},
    {"Panel3", R::OptionsPanel, R::Window, Place(289, 19, 160, 230)},
    {"Label5", R::Label, R::OptionsPanel, Place(65, 6, 0, 13), "Speed"},
    {"tbSpeed", R::SpeedBar, R::OptionsPanel, Place(5, 25, 148, 20), "", H::tbSpeedChange},
    {"SpeedButton1", R::ResetButton, R::OptionsPanel, Place(39, 51, 82, 19), "Reset", H::SpeedButton6Click},
    {"cbStretch", R::CheckBox, R::OptionsPanel, Place(7, 80, 0, kCheckHeight), "Stretch", H::cbStretchClick, C::Stretch},
    {"cbProportional", R::CheckBox, R::OptionsPanel, Place(7, 98, 0, kCheckHeight), "Proportional", H::cbStretchClick,
     C::Proportional},
    {"cbSound", R::CheckBox, R::OptionsPanel, Place(7, 117, 0, kCheckHeight), "Sound", H::cbSoundClick, C::Sound},
    {"cbMusic", R::CheckBox, R::OptionsPanel, Place(7, 135, 0, kCheckHeight), "Music", H::cbSoundClick, C::Music},
    {"cbShowClock", R::CheckBox, R::OptionsPanel, Place(7, 153, 0, kCheckHeight), "Show Clock", H::cbSoundClick,
     C::ShowClock},
    {"CheckBox1", R::CheckBox, R::OptionsPanel, Place(7, 206, 0, kCheckHeight), "Auto Preview", H::CheckBox1Click,
     C::AutoPreview},
    // Over the lower part of the options panel, between Show Clock and Auto Preview.
    {"cbClockPos", R::ClockPosList, R::Window, Place(312, 191, 129, 21)},
    // In the free band between the options panel and the buttons: no other control moves.
    {"cbAllMonitors", R::CheckBox, R::Window, Place(296, 257, 0, kCheckHeight), "Show on every monitor",
     H::NoHandler, C::AllMonitors},
    {"OK", R::OkButton, R::Window, Place(292, 282, 75, 25), "OK", H::MyButton21Click},
    {"Button1", R::CancelButton, R::Window, Place(372, 282, 75, 25), "Cancel", H::btnCancelClick},
};
}  // namespace config_layout
inline constexpr std::span<const TConfigControl> kConfigControls = config_layout::kControls;

// cbClockPos's items; an item's index is the stored "ClockPos".
inline constexpr std::array<const char*, 4> kClockCornerNames = {"Top Left", "Top Right", "Bottom Left",
                                                                 "Bottom Right"};
// tbSpeed: a position for each step of the speed table, a tick every few.
inline constexpr int32_t kSpeedLastPosition = 20, kSpeedTickEvery = 5;

// The first control of a role (the panels are one of a kind).
constexpr const TConfigControl& ConfigControl(TConfigRole role) {
  for (const TConfigControl& c : kConfigControls)
    if (c.Role == role) return c;
  return kConfigControls.front();
}

// A control's place in the client area's coordinates: its own place moved by its parents'.
constexpr TRect ClientPlace(const TConfigControl& control) {
  TRect r = control.Place;
  for (TConfigRole p = control.Parent; p != TConfigRole::Window;) {
    const TConfigControl& parent = ConfigControl(p);
    r.Left += parent.Place.Left, r.Right += parent.Place.Left;
    r.Top += parent.Place.Top, r.Bottom += parent.Place.Top;
    p = parent.Parent;
  }
  return r;
}

// The handler a check box raises when its tick changes.
constexpr TConfigHandler CheckHandler(TConfigCheck box) {
  for (const TConfigControl& c : kConfigControls)
    if (c.Role == TConfigRole::CheckBox && c.Check == box) return c.Handler;
  return TConfigHandler::NoHandler;
}

// Runs the form's handler; NoHandler does nothing. The one mapping from a control's event to the form.
void RaiseHandler(TfmCOnfig& form, TConfigHandler handler);

}  // namespace lumi
