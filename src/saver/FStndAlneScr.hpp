#pragma once
// The one window of the full-screen and stand-alone modes: unpacks the scene when shown, plays it
// in the frame steps the window's loop runs, closes on input as a screensaver, and deletes
// everything it unpacked. Time comes from the clock it is given.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/ISoundBackend.hpp"
#include "platform/IWindowHost.hpp"
#include "engine/ScenePlayer.hpp"
#include "scene/SceneFiles.hpp"
#include "saver/ScreenScenes.hpp"
#include "saver/SoundSchedule.hpp"
#include "saver/uSoundEffect.hpp"
#include "settings/UserSettings.hpp"

namespace lumi {

// How the process shows the window, decided once at start.
enum class TSaverPlacement : uint8_t {
  FullScreen,  // its own window over the whole screen: closes on input
  StandAlone,  // its own resizable window of the scene's size (an ".EXE" file): ignores input
  HostWindow,  // inside another program's window (XScreenSaver): full-screen rules, no input
};
// The placement of a saver in its own window: the stand-alone player for a file whose name ends
// in ".EXE" (any case), else full screen.
TSaverPlacement OwnWindowPlacement(std::string_view exePath);

class TfmStndAlneScr final : public TFormEvents {
 public:
  static constexpr int32_t kFramePeriodMs = 32;

  // `settings` are the user's choices for this scene (the settings file, the command line); the
  // scene plays by `clock`, which must outlive the form.
  TfmStndAlneScr(std::string exePath, TUserSettings settings, IWindowHost& window, ISoundBackend& sound,
                 IMusicPlayer& music, TSaverPlacement placement, IClock& clock);
  ~TfmStndAlneScr() override;
  TfmStndAlneScr(const TfmStndAlneScr&) = delete;
  TfmStndAlneScr& operator=(const TfmStndAlneScr&) = delete;

  void FormCreate();
  // The start sequence: unpack, load, place the window, start the engine, start sound and music.
  // Throws std::runtime_error when the scene folder cannot be created (a hosted player shows
  // black instead and says why in StartError).
  void FormShow();
  // Composes every shown screen's frame, paints them, then starts the sounds that are due.
  uint32_t FrameStep() override;
  void FormMouseMove(int32_t x, int32_t y) override;
  void FormMouseDown() override;
  void FormKeyDown() override;
  bool FormCloseQuery() override;
  void FormClose() override;
  void FormResize() override;
  // Every screen shows the scene fitted to it: a screen of a new size gets its own player.
  void FormScreensChanged() override;
  void FormDestroy() override;
  void DispatchNotifications() override;

  // Deletes every extracted file, then the scene folder. False when the folder is still there
  // afterwards (LastError says why).
  bool RemoveSceneFiles();

  // The scene has a picture to animate; without one the window stays black.
  bool SceneRunning() const { return Scene.Engine != nullptr; }

  // The file that holds the scene: the program's own file, which may differ from the name it was
  // started by (a link). The name rules (".EXE", the scene folder, the settings file) go by the
  // name.
  std::string ContainerFile;
  // The system's request to end the program: the unpacking stops and the load is skipped once it
  // is set (the event loop then closes the window).
  const std::atomic<bool>* Stop = nullptr;
  // Told the scene folder before anything is written into it (the last-resort clean-up).
  std::function<void(const std::string& folder)> SceneFolderChosen;
  // Why the scene cannot be shown (the window stays black); empty when it plays.
  std::string StartError;
  std::string LastError;
  // Where failures during play go (a frame, the music, the clean-up at close); each different
  // message once. Unset: they go unreported.
  std::function<void(const std::string& message)> ReportError;

 private:
  friend struct TSaverWindowProbe;  // the tests' read access, tests/saver/SaverWindowProbe.hpp

  // The steps of FormShow, in their order.
  void UnpackScene();
  void LoadScene();
  void PlaceWindow();
  void StartEngine();
  void StartSoundAndMusic();

  void PaintFrame();
  // Each shown player composes its next frame into the window's memory of the first screen
  // showing it, where the window has such memory.
  void LendFrameMemory();
  // Gives every screen of the window its player (full screen and hosted windows).
  void MatchScreens();
  TPlayOptions PlayOptions(bool clock) const;

  // Music and sound effects: InitSounds arms the slots at show (only with the sound on),
  // CheckSounds starts what is due, at show and once per frame; MediaPlayerNotify starts the
  // music again when it ends.
  void InitSounds();
  void CheckSounds();
  void StartSlot(int32_t index, bool loop);
  // Runs `step`; a failure is reported as "<what>: <reason>" and play goes on.
  template <class F>
  void Guarded(const char* what, F&& step);
  void Report(const std::string& message);
  bool PlayMusic(const std::string& fileName);
  void MediaPlayerNotify();
  void SetMusicVolume(int32_t percent);

  bool StandAlone() const { return Placement == TSaverPlacement::StandAlone; }
  bool MusicOn() const;
  bool ShowsClock() const;
  uint8_t ClockCorner() const;

  const std::string ExeFile;
  const TUserSettings Settings;
  IWindowHost& Window;
  ISoundBackend& Sound;
  IMusicPlayer& Music;
  const TSaverPlacement Placement;
  IClock& Time;

  // The scene's files outlive the project and the engine that read them.
  TSceneFiles SceneFiles;
  TScenePlayer Scene;
  // The players of the window's screens: Scene for those of its size, more for other sizes.
  TScreenScenes Screens;
  std::unique_ptr<TBitmap32> BackBuffer;  // stand-alone: the client-sized picture each frame is scaled into
  std::unique_ptr<TSoundEffect> SoundEffect;
  TSoundSchedule SoundSlots;
  bool MusicOpen = false;
  std::vector<std::string> Reported;  // the messages ReportError was given

  // Values the handlers share.
  int32_t MouseSkip = 5;
  int32_t LastMouseX = -1, LastMouseY = -1;
  bool Closing = false;  // the closing marker
};

}  // namespace lumi
