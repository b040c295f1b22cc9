#include "saver/FStndAlneScr.hpp"

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Drawing.hpp"
#include "platform/FileNames.hpp"
#include "platform/TextCodec.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

TSaverPlacement OwnWindowPlacement(std::string_view exePath) {
  return IsStandAloneName(exePath) ? TSaverPlacement::StandAlone : TSaverPlacement::FullScreen;
}

TfmStndAlneScr::TfmStndAlneScr(std::string exePath, TUserSettings settings, IWindowHost& window,
                               ISoundBackend& sound, IMusicPlayer& music, TSaverPlacement placement,
                               IClock& clock)
    : ExeFile(std::move(exePath)),
      Settings(std::move(settings)),
      Window(window),
      Sound(sound),
      Music(music),
      Placement(placement),
      Time(clock),
      Scene(clock) {
  ContainerFile = ExeFile;
}

TfmStndAlneScr::~TfmStndAlneScr() {
  // A window torn down without its close (an exception during the start) still frees the engine
  // before the project, and the project before its files.
  Scene.Free();
  SoundEffect.reset();
}

void TfmStndAlneScr::FormCreate() { Window.SetStayOnTop(!StandAlone()); }

void TfmStndAlneScr::FormShow() {
  SoundEffect = std::make_unique<TSoundEffect>(Sound);
  UnpackScene();
  LoadScene();
  PlaceWindow();
  StartEngine();
  StartSoundAndMusic();
  Window.SetCaption(Cp1252ToUtf8(Scene.Project->Title));
}

void TfmStndAlneScr::UnpackScene() {
  SceneFiles.Stop = Stop;
  SceneFiles.FolderChosen = SceneFolderChosen;
  try {
    if (Placement == TSaverPlacement::HostWindow)
      SceneFiles.UnpackForHostedPlayer(ContainerFile, ExeFile);
    else
      SceneFiles.UnpackForProgram(ContainerFile, ExeFile);
  } catch (const std::exception& e) {
    // The host decides when its player ends: without a scene the window stays black until then.
    if (Placement != TSaverPlacement::HostWindow) throw;
    StartError = e.what();
  }
}

void TfmStndAlneScr::LoadScene() {
  // Asked to stop: no load; the event loop closes the window at once.
  if (Stop && Stop->load()) {
    if (StartError.empty()) StartError = SceneLoadError(kUnpackStopped);
  } else if (!Scene.Load(SceneFiles) && StartError.empty()) {
    StartError = SceneFiles.LoadError(Scene.Project->LastError);
  }
  SoundEffect->SetVolume(SceneFiles.SoundVolume());
}

void TfmStndAlneScr::PlaceWindow() {
  if (!StandAlone()) {
    Window.SetBounds(0, 0, Window.ScreenWidth(), Window.ScreenHeight());
    return;
  }
  BackBuffer = std::make_unique<TBitmap32>(Window.ClientWidth(), Window.ClientHeight(), Color32(255, 0, 0, 0));
  // Without a picture the window keeps its design size.
  const bool haveScene = Scene.HasPicture();
  const int32_t w = haveScene ? Scene.Project->Background.Width() : kDesignWidth;
  const int32_t h = haveScene ? Scene.Project->Background.Height() : kDesignHeight;
  Window.SetBounds((Window.ScreenWidth() - w) / 2, (Window.ScreenHeight() - h) / 2, w, h);
}

void TfmStndAlneScr::StartEngine() {
  // Without a picture no engine starts: the window stays black and still closes on input.
  Scene.Start(PlayOptions(ShowsClock()), Window.ClientWidth(), Window.ClientHeight());
  if (!StandAlone()) {
    Screens.Reset(Scene, {Window.ClientWidth(), Window.ClientHeight(), ShowsClock()});
    MatchScreens();
  }
  LastMouseX = -1;
  LastMouseY = -1;
  Window.SetIdleHandler(true);
  if (!StandAlone()) {
    Window.SetStayOnTop(true);
    Window.ShowCursor(false);
  }
}

void TfmStndAlneScr::StartSoundAndMusic() {
  if (MusicOn()) PlayMusic(SceneFiles.MusicPath());
  if (Settings.Sound) {
    InitSounds();
    CheckSounds();
  }
}

TPlayOptions TfmStndAlneScr::PlayOptions(bool clock) const {
  return {Settings.Stretch, Settings.Proportional, Settings.Speed, clock, ClockCorner()};
}

void TfmStndAlneScr::MatchScreens() {
  std::vector<TScreenKey> keys;
  const int32_t count = Window.CountScreens();
  for (int32_t i = 0; i < count; ++i) {
    const TScreen screen = Window.ScreenAt(i);
    keys.push_back({screen.Width, screen.Height, ShowsClock() && screen.Primary});
  }
  Screens.Match(keys, [this](const TScreenKey& key) {
    // Another play of the scene already loaded and decoded, fitted to this size.
    auto player = std::make_unique<TScenePlayer>(Time);
    player->Share(Scene);
    player->Start(PlayOptions(key.Clock), key.Width, key.Height);
    return player;
  });
  // Players no screen shows are freed, but for the form's own: its objects wait while no screen
  // (every output off) or only screens of other sizes are there.
  if (Scene.Engine) Scene.Engine->Hold(!Screens.Shows(Scene));
}

void TfmStndAlneScr::FormScreensChanged() {
  if (!StandAlone() && !Closing && Scene.Engine) MatchScreens();
}

bool TfmStndAlneScr::MusicOn() const { return Settings.Music.value_or(SceneFiles.Music()); }

// The clock goes by the file's name, not by the placement: an ".EXE" file never shows it, not
// even inside a host's window, where the saver otherwise keeps the full-screen rules.
bool TfmStndAlneScr::ShowsClock() const { return Settings.ShowClock && !IsStandAloneName(ExeFile); }

// The saver takes the setting's low byte; the corner table knows four corners, and any other
// byte takes the default corner.
uint8_t TfmStndAlneScr::ClockCorner() const {
  const auto corner = uint8_t(Settings.ClockPos);
  return corner <= 3 ? corner : 1;
}

uint32_t TfmStndAlneScr::FrameStep() {
  if (Closing) return kFramePeriodMs;
  Guarded("cannot show a frame", [this] {
    if (StandAlone()) {
      if (Scene.Engine) Scene.Engine->RenderFrame();
    } else {
      LendFrameMemory();
      Screens.ForEachShown([](TScenePlayer& player) {
        if (player.Engine) player.Engine->RenderFrame();
      });
    }
    PaintFrame();
  });
  Guarded("cannot start a sound", [this] { CheckSounds(); });
  return kFramePeriodMs;
}

template <class F>
void TfmStndAlneScr::Guarded(const char* what, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Report(std::string(what) + ": " + e.what());
  }
}

void TfmStndAlneScr::Report(const std::string& message) {
  // A failure that repeats every frame is told once.
  for (const std::string& told : Reported)
    if (told == message) return;
  Reported.push_back(message);
  if (ReportError) ReportError(message);
}

void TfmStndAlneScr::LendFrameMemory() {
  const int32_t count = Window.CountScreens();
  for (int32_t i = 0; i < count; ++i) {
    TScenePlayer* player = Screens.PlayerOf(size_t(i));
    if (!player || !player->Engine) continue;
    // A player shown on several screens composes into the first one's memory.
    bool earlier = false;
    for (int32_t j = 0; j < i && !earlier; ++j) earlier = Screens.PlayerOf(size_t(j)) == player;
    if (earlier) continue;
    TAnimEngine& engine = *player->Engine;
    const TScreen screen = Window.ScreenAt(i);
    const TScreenPoint at = player->Place(screen.Width, screen.Height);
    const TFrameMemory memory = Window.FrameMemory(i, at.X, at.Y, engine.Width, engine.Height);
    engine.ComposeInto(memory.Pixels, memory.Pitch);
  }
}

void TfmStndAlneScr::PaintFrame() {
  static const TBitmap32 kNoPicture;
  if (StandAlone()) {
    const TBitmap32& frame = Scene.Engine ? Scene.Engine->OutputBitmap() : kNoPicture;
    if (!BackBuffer) return;
    StretchNearest(*BackBuffer, BackBuffer->Width(), BackBuffer->Height(), frame);
    const TRect whole{0, 0, BackBuffer->Width(), BackBuffer->Height()};
    Window.Paint(*BackBuffer, 0, 0, {&whole, 1});
    return;
  }
  const int32_t count = Window.CountScreens();
  for (int32_t i = 0; i < count; ++i) {
    // A screen without a running scene (no picture, or no player yet) is painted black.
    TScenePlayer* player = Screens.PlayerOf(size_t(i));
    TAnimEngine* engine = player ? player->Engine.get() : nullptr;
    const TBitmap32& shown = engine ? engine->OutputBitmap() : kNoPicture;
    const TScreen screen = Window.ScreenAt(i);
    const TScreenPoint at = engine ? player->Place(screen.Width, screen.Height) : TScreenPoint{};
    const TRect whole{0, 0, shown.Width(), shown.Height()};
    Window.PaintScreen(i, shown, at.X, at.Y, engine ? engine->ChangedRects() : std::span<const TRect>(&whole, 1));
  }
}

void TfmStndAlneScr::FormMouseMove(int32_t x, int32_t y) {
  if (StandAlone()) return;
  if (MouseSkip > 0) {
    --MouseSkip;
    return;
  }
  if (LastMouseX == -1) LastMouseX = x;
  if (LastMouseY == -1) LastMouseY = y;
  if (std::abs(x - LastMouseX) > 2 || std::abs(y - LastMouseY) > 2) Window.RequestClose();
  LastMouseX = x;
  LastMouseY = y;
}

void TfmStndAlneScr::FormMouseDown() {
  if (!StandAlone()) Window.RequestClose();
}

void TfmStndAlneScr::FormKeyDown() {
  if (!StandAlone()) Window.RequestClose();
}

// No saver password exists outside the Windows 9x family: every close is allowed.
bool TfmStndAlneScr::FormCloseQuery() { return true; }

void TfmStndAlneScr::FormClose() {
  Guarded("cannot close the music", [this] {
    if (MusicOpen) Music.Close();
  });
  MusicOpen = false;
  Window.SetIdleHandler(false);
  Guarded("cannot delete the scene's files", [this] {
    // The slots hold relocated names; only those that are files of the scene go.
    if (const TProject* project = Scene.Project.get()) {
      const int32_t count = project->SoundCount();
      for (int32_t i = 0; i < count; ++i) SceneFiles.DeleteOwnFile(project->Sounds[size_t(i)].FileName);
    }
    SceneFiles.DeleteOwnFile(SceneFiles.ProjectPath());
  });
  Closing = true;
  Screens.Free();
  Scene.Free();
  if (!StandAlone()) Window.ShowCursor(true);
  Guarded("cannot stop the sounds", [this] {
    if (SoundEffect) SoundEffect->StopAll();
  });
  SoundEffect.reset();
}

void TfmStndAlneScr::FormResize() {
  if (StandAlone() && BackBuffer)
    BackBuffer->SetSize(Window.ClientWidth(), Window.ClientHeight(), Color32(255, 0, 0, 0));
}

void TfmStndAlneScr::FormDestroy() {
  BackBuffer.reset();
  RemoveSceneFiles();
}

bool TfmStndAlneScr::RemoveSceneFiles() {
  if (SceneFiles.Remove()) return true;
  LastError = SceneFiles.RemoveError();
  return false;
}

void TfmStndAlneScr::DispatchNotifications() {
  Guarded("cannot play the music again", [this] {
    if (Music.TakeNotification()) MediaPlayerNotify();
  });
}

// --- Music and sound effects -------------------------------------------------------------------

void TfmStndAlneScr::InitSounds() {
  if (!Scene.Project || !SoundEffect) return;
  const uint32_t now = Time.TickCount();
  SoundSlots.Randomize(now);
  const int32_t count = Scene.Project->SoundCount();
  for (int32_t i = 0; i < count; ++i) {
    const TSoundRec& rec = Scene.Project->Sounds[size_t(i)];
    bool loaded = false;
    if (rec.FileName.empty() || !FileExists(rec.FileName))
      SoundEffect->AddSound("");  // keeps positions in the effect's list equal to slot numbers
    else
      loaded = SoundEffect->AddSound(rec.FileName);
    SoundSlots.Add(rec, loaded, now);
  }
}

void TfmStndAlneScr::CheckSounds() {
  const uint32_t now = Time.TickCount();
  for (int32_t i = 0; i < SoundSlots.Count(); ++i) {
    const TSoundSchedule::TStart start = SoundSlots.Check(i, now);
    if (start != TSoundSchedule::TStart::None) StartSlot(i, start == TSoundSchedule::TStart::Looping);
  }
}

void TfmStndAlneScr::StartSlot(int32_t index, bool loop) {
  if (SoundEffect) SoundEffect->Play(index, loop);
}

bool TfmStndAlneScr::PlayMusic(const std::string& fileName) {
  bool playing = false;
  Guarded("cannot play the music", [&] {
    if (!Music.Open(fileName)) return;
    MusicOpen = true;
    SetMusicVolume(SceneFiles.MusicVolume());
    playing = Music.Play();
  });
  return playing;
}

void TfmStndAlneScr::SetMusicVolume(int32_t percent) { Music.SetVolume(percent); }

void TfmStndAlneScr::MediaPlayerNotify() {
  if (Closing || !MusicOpen) return;
  if (Music.AtEnd()) {
    Music.Close();
    MusicOpen = false;
    PlayMusic(SceneFiles.MusicPath());
  }
}

}  // namespace lumi
