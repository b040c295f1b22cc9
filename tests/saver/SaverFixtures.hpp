#pragma once
// Scenes built in code for the player's tests: a player image with a container appended, WAV
// files of known samples, and fakes of the window and the sound devices.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/ISoundBackend.hpp"
#include "platform/FrameLoop.hpp"
#include "platform/IWindowHost.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/uCommonConst.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {

struct TSceneSpec {
  TBitmap32 Background{64, 48, Color32(255, 200, 40, 20)};
  std::string Title = "Harbour at Dusk";
  std::vector<TSoundRec> Sounds;  // authored names; the media go in Media as "sound<i><ext>"
  std::vector<TContainerResource> Media;
  TContainerHeader Header;
  TWeatherParam Weather;
};

// The project file of `sceneSpec` followed by its media, behind the header resource.
std::vector<uint8_t> SceneContainer(const TSceneSpec& sceneSpec);
// Writes `image` followed by `container` to `path` (a stand-in for a packed player).
void WriteSceneFile(const std::string& path, const std::vector<uint8_t>& container,
                    const std::vector<uint8_t>& image = {'\x7f', 'E', 'L', 'F', 0, 1, 2, 3});

// 44.1 kHz 16-bit stereo PCM: a square wave of `periodFrames` frames per period with the given
// peak on each side.
std::vector<uint8_t> SquareWav(int32_t frames, int16_t leftPeak, int16_t rightPeak, int32_t periodFrames = 40);
// A rising ramp on both sides: frame i has the value i * step (clamped to 32767).
std::vector<uint8_t> RampWav(int32_t frames, int32_t step);
std::vector<uint8_t> WavOfSamples(const std::vector<int16_t>& interleavedStereo);

class TFakeWindow final : public IWindowHost, public IEventWait {
 public:
  int32_t Width = 696, Height = 480;
  int32_t ScreenW = 1024, ScreenH = 768;
  TFormEvents* Form = nullptr;

  int CloseRequests = 0;
  bool CursorVisible = true;
  bool OnTop = false;
  bool IdleInstalled = false;
  std::string Caption;
  std::vector<std::vector<int32_t>> Bounds;
  int Paints = 0;
  TBitmap32 LastFrame;
  int32_t LastX = 0, LastY = 0;
  std::vector<TRect> LastChanged;
  int Shows = 0;
  std::function<void()> OnPaint;
  // The clock the loop waits on: each wait for events moves it on by the time waited (none: the
  // waits take no time).
  TSimulatedClock* Clock = nullptr;
  std::vector<uint32_t> Waits;  // every wait for events the loop made, in ms
  const TBitmap32* LastSource = nullptr;  // the frame Paint was last given, not a copy
  // With KeepsScreen, Paint puts only the changed parts of each frame into Screen (the client
  // area, black at first) and leaves the rest as it was, as a window that keeps its pixels does.
  bool KeepsScreen = false;
  TBitmap32 Screen;

  // The screens beyond the window's own client area (screen 0, the primary); none by default.
  std::vector<TScreen> MoreScreens;
  // What each of MoreScreens was last painted with, by index - 1.
  struct TScreenPaint {
    int Count = 0;
    const TBitmap32* Source = nullptr;
    int32_t Width = 0, Height = 0, X = 0, Y = 0;
  };
  std::vector<TScreenPaint> MorePaints;

  void Attach(TFormEvents& form) override { Form = &form; }
  void Show() override { ++Shows; }
  // The frame loop of every binding over a window without events: frame steps until a close
  // request or `stop` closes the form. A wait while the form wants no frames ends it too: no
  // event will ever come, as if the window system went away.
  void Run(const std::atomic<bool>* stop) override;
  bool HandleEvents(uint32_t timeoutMs) override;
  bool TakeCloseRequest() override;
  bool WantsFrame() override { return IdleInstalled; }
  uint32_t NowMs() override { return Clock ? Clock->TickCount() : 0; }
  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
  int32_t ScreenWidth() const override { return ScreenW; }
  int32_t ScreenHeight() const override { return ScreenH; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override;
  int32_t CountScreens() const override { return 1 + int32_t(MoreScreens.size()); }
  TScreen ScreenAt(int32_t index) const override;
  void PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                   std::span<const TRect> changed) override;
  // With LendsMemory, FrameMemory gives each screen rows of its own, kMemoryPad pixels wider than
  // the screen (filled with kMemoryGuard), and notes in Lent where each frame was to go.
  static constexpr int32_t kMemoryPad = 16;
  static constexpr TColor32 kMemoryGuard = 0x5A5A5A5A;
  bool LendsMemory = false;
  std::vector<std::vector<TColor32>> Memory;
  std::vector<const TColor32*> Lent;
  TFrameMemory FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) override;
  // Screens plugged in or out: the new set beyond screen 0, then the form's handler.
  void ChangeScreens(std::vector<TScreen> more);
  void RequestClose() override { ++CloseRequests; }
  void ShowCursor(bool visible) override { CursorVisible = visible; }
  void SetStayOnTop(bool onTop) override { OnTop = onTop; }
  void SetCaption(const std::string& caption) override { Caption = caption; }
  void SetIdleHandler(bool installed) override { IdleInstalled = installed; }
  // A resize by the user: new client size, then the form's handler.
  void UserResize(int32_t w, int32_t h);

 private:
  int ClosesHandled = 0;
};

class TFakeSound final : public ISoundBackend {
 public:
  struct TPlay {
    int Index;
    int32_t Centibels;
    bool Loop;
  };
  int FailAtChannel = -1;  // OpenChannel fails from this index on
  std::vector<int> Opened, Closed, Stopped;
  std::vector<std::pair<int, std::string>> Loaded;
  std::vector<TPlay> Plays;
  std::vector<std::pair<std::string, bool>> SimplePlays;
  int SimpleStops = 0;

  bool OpenChannel(int index) override;
  void CloseChannel(int index) override { Closed.push_back(index); }
  bool LoadChannel(int index, const std::string& fileName) override;
  void PlayChannel(int index, int32_t centibels, bool loop) override { Plays.push_back({index, centibels, loop}); }
  void StopChannel(int index) override { Stopped.push_back(index); }
  void PlaySimple(const std::string& fileName, bool loop) override { SimplePlays.emplace_back(fileName, loop); }
  void StopSimple() override { ++SimpleStops; }
  int PlaysOf(int index) const;
};

class TFakeMusic final : public IMusicPlayer {
 public:
  std::vector<std::string> Opened;
  int Plays = 0, Closes = 0;
  std::vector<int32_t> Volumes;
  bool IsOpen = false, Ended = false, Pending = false;
  bool PlayThrows = false;  // Play fails with an exception, as a broken device may
  std::vector<std::string>* Log = nullptr;  // shared call log, when set

  bool Open(const std::string& fileName) override;
  bool Play() override;
  void Close() override;
  void SetVolume(int32_t percent) override { Volumes.push_back(percent); }
  bool AtEnd() override { return IsOpen && Ended; }
  bool TakeNotification() override { return std::exchange(Pending, false); }
  // The track played to its end: what the device reports.
  void FinishTrack() {
    Ended = true;
    Pending = true;
  }
};

// What a player form needs around it in a test: a home for the "executables" and their settings,
// the user's temporary directory (where scene folders go) set for the process, a simulated clock
// for the fixture to install, and fakes of the window and the sound devices.
struct TPlayerSurroundings {
  TempDir Home;
  TempDir Runtime;
  TPlayerSurroundings() { Window.Clock = &SimClock; }
  TSimulatedClock SimClock{100000};
  TFakeWindow Window;
  TFakeSound Sound;
  TFakeMusic Music;
  ScopedEnv Tmp{kTempDirVariable, Runtime.Path()};
};

}  // namespace lumi::test
