/*
 * Checks at compile time that the control table agrees with the form's constants, and passes a
 * control's event on to the matching form method.
 */
#include "settings/ConfigLayout.hpp"

#include "scene/uCommonConst.hpp"
#include "settings/FConfig.hpp"

namespace lumi {

// The picture the form draws is the size of the preview control.
constexpr TRect kPreviewPlace = ClientPlace(ConfigControl(TConfigRole::Preview));
// Moving to client coordinates shifts both edges alike, so the differences are still the control's
// own 243 by 180.
static_assert(kPreviewPlace.Right - kPreviewPlace.Left == TfmCOnfig::kPreviewWidth &&
              kPreviewPlace.Bottom - kPreviewPlace.Top == TfmCOnfig::kPreviewHeight);
// Positions start at 0, so a last position of 20 needs exactly 21 speeds; any position then
// indexes the table.
static_assert(kSpeedLastPosition + 1 == int32_t(SpeedTable.size()));

void RaiseHandler(TfmCOnfig& form, TConfigHandler handler) {
  switch (handler) {
    case TConfigHandler::NoHandler: break;
    case TConfigHandler::cbStretchClick: form.cbStretchClick(); break;
    case TConfigHandler::cbSoundClick: form.cbSoundClick(); break;
    case TConfigHandler::tbSpeedChange: form.tbSpeedChange(); break;
    case TConfigHandler::SpeedButton6Click: form.SpeedButton6Click(); break;
    case TConfigHandler::CheckBox1Click: form.CheckBox1Click(); break;
    case TConfigHandler::MyButton21Click: form.MyButton21Click(); break;
    case TConfigHandler::btnCancelClick: form.btnCancelClick(); break;
  }
}

}  // namespace lumi
