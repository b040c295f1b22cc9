#pragma once
// The settings dialog's logic: shows the packaged scene's title, description and picture, fills
// the controls from the settings file, plays a silent live preview at the chosen speed, and on OK
// writes the settings file. The controls are reached through IConfigControls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScenePlayer.hpp"
#include "platform/TBitmap32.hpp"
#include "scene/SceneFiles.hpp"
#include "settings/IConfigControls.hpp"
#include "settings/UserSettings.hpp"

namespace lumi {

class TfmCOnfig {
 public:
  static constexpr int32_t kPreviewWidth = 243, kPreviewHeight = 180;
  static constexpr uint32_t kFramePeriodMs = 32;
  static constexpr int32_t kNormalSpeedPosition = 10;  // 100 percent

  TfmCOnfig(std::string exePath, IConfigControls& controls);
  ~TfmCOnfig();
  TfmCOnfig(const TfmCOnfig&) = delete;
  TfmCOnfig& operator=(const TfmCOnfig&) = delete;

  // The start sequence. An error in it is shown in a message box; the dialog opens all the same.
  void FormShow();
  void cbStretchClick();
  void cbSoundClick() {}
  void tbSpeedChange();
  void SpeedButton6Click();
  void CheckBox1Click();
  // One preview frame. Returns the milliseconds until the next one is due (at least 1).
  uint32_t tmrAnimTimer();
  void MyButton21Click();
  void btnCancelClick();
  // Every close: stops the preview, frees the scene and removes the unpacked files. Errors are
  // ignored; a second call does nothing.
  void FormClose();

  // Unpacks the scene of `exePath` into its scene folder and loads it. Throws std::runtime_error
  // when the scene folder cannot be made; a project that does not load leaves LoadError set and
  // the scene empty.
  void PreparePreviewScene(const std::string& exePath);
  // Starts the preview from the scene's beginning, or stops it (the last frame stays).
  void SetPreviewRunning(bool run);
  // Deletes every unpacked file, then the scene folder. Throws std::runtime_error when the folder
  // stays.
  void RemoveExtractedFiles();

  // The settings the controls show, as OK writes them.
  TUserSettings ChosenSettings() const;

  TScenePlayer Scene{Clock()};  // Project and Engine of the preview, on the program's clock
  std::unique_ptr<TBitmap32> PreviewBitmap;
  std::string IniFileName;
  std::string LoadError;  // why the scene did not load; empty when it did
  uint32_t LastFrameTick = 0;

 private:
  // Setting a control from the program raises its event only when its state changes.
  void SetCheck(TConfigCheck box, bool on);
  void SetSpeedPosition(int32_t position);
  void ShowPicture(const TBitmap32& picture);

  std::string ExePath;
  // The unpacked scene: its folder (ExtractDir) and its files (ExtractedFiles).
  TSceneFiles SceneFiles;
  IConfigControls& Controls;
  bool Closed = false;
};

}  // namespace lumi
