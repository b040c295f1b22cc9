#include "saver/FStndAlneScr.hpp"

#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/Clock.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "platform/Random.hpp"
#include "platform/TextCodec.hpp"
#include "platform/Drawing.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi {

TSaverPlacement OwnWindowPlacement(std::string_view exePath) {
  return IsStandAloneName(exePath) ? TSaverPlacement::StandAlone : TSaverPlacement::FullScreen;
}

TfmStndAlneScr::TfmStndAlneScr(std::string exePath, TUserSettings settings, IWindowHost& window,
                               ISoundBackend& sound, IMusicPlayer& music, TSaverPlacement placement)
    : ContainerFile(exePath),
      ExeFile(std::move(exePath)),
      Settings(std::move(settings)),
      Window(window),
      Sound(sound),
      Music(music),
      Placement(placement) {}

TfmStndAlneScr::~TfmStndAlneScr() {
  // A window torn down without its close (an exception during the start) still stops its workers
  // before the project goes.
  Scene.Free();
  SoundEffect.reset();
}

void TfmStndAlneScr::FormCreate() {
  StandAlone = Placement == TSaverPlacement::StandAlone;
  Window.SetStayOnTop(!StandAlone);
}

void TfmStndAlneScr::FormShow() {
  Randomize();
  SoundEffect = std::make_unique<TSoundEffect>(Sound);

  TUnpackedScene scene;
  try {
    if (Placement == TSaverPlacement::HostWindow) {
      // Several hosted players run at once, one per monitor: each unpacks into a folder of its own.
      HostedFolder = std::make_unique<THostedSceneFolder>(UserTempDir(), ExtractFileName(ExeFile));
      if (SceneFolderChosen) SceneFolderChosen(HostedFolder->Folder());
      scene = UnpackSceneTo(ContainerFile, HostedFolder->Folder(), Stop);
    } else {
      if (SceneFolderChosen && IsPlainFileName(ExtractFileName(ExeFile)))
        SceneFolderChosen(SceneFolderPath(ExtractFileName(ExeFile)));
      scene = UnpackScene(ContainerFile, ExtractFileName(ExeFile), Stop);
    }
  } catch (const std::exception& e) {
    // The host decides when its player ends: without a scene the window stays black until then.
    if (Placement != TSaverPlacement::HostWindow) throw;
    StartError = e.what();
  }
  if (!scene.Error.empty() && StartError.empty()) StartError = "the scene does not load: " + scene.Error;
  SceneFolder = scene.Folder;
  ExtractedFiles = scene.ResourcePaths;
  ProjectFile = scene.ProjectPath;
  MusicFile = scene.MusicPath;
  MusicVolume = scene.MusicVolume;
  SoundVolume = scene.SoundVolume;
  // Asked to stop while unpacking: no load; the event loop closes the window at once.
  if (Stop && Stop->load()) ProjectFile.clear();
  if (!Scene.Load(ProjectFile, SceneFolder) && StartError.empty())
    StartError = "the scene does not load: " +
                 (ProjectFile.empty() ? std::string("the file carries no project") : Scene.Project->LastError);
  SoundEffect->SetVolume(SoundVolume);

  Stretch = Settings.Stretch;
  Proportional = Settings.Proportional;
  SoundOn = Settings.Sound;
  MusicOn = Settings.Music.value_or(scene.Music);
  // The clock goes by the file's name: an ".EXE" file never shows it, not even inside a host's
  // window, where the saver otherwise keeps the full-screen rules.
  ShowClock = Settings.ShowClock && !IsStandAloneName(ExeFile);
  ClockPos = uint8_t(Settings.ClockPos);
  // The corner table knows four corners; any other low byte takes the default corner.
  if (ClockPos > 3) ClockPos = 1;

  // Without a picture the window stays black and still closes on input.
  const bool haveScene = Scene.HasPicture();
  if (StandAlone) {
    BackBuffer = std::make_unique<TBitmap32>(Window.ClientWidth(), Window.ClientHeight(), Color32(255, 0, 0, 0));
    const int32_t w = haveScene ? Scene.Project->Background.Width : kDesignWidth;
    const int32_t h = haveScene ? Scene.Project->Background.Height : kDesignHeight;
    Window.SetBounds((Window.ScreenWidth() - w) / 2, (Window.ScreenHeight() - h) / 2, w, h);
  } else {
    Window.SetBounds(0, 0, Window.ScreenWidth(), Window.ScreenHeight());
  }
  Scene.Start({Stretch, Proportional, Settings.Speed, ShowClock, ClockPos}, Window.ClientWidth(),
              Window.ClientHeight());

  LastMouseX = -1;
  LastMouseY = -1;
  Window.SetIdleHandler(true);
  if (!StandAlone) {
    Window.SetStayOnTop(true);
    Window.ShowCursor(false);
  }
  if (MusicOn) PlayMusic(MusicFile);
  if (SoundOn) {
    InitSounds();
    CheckSounds();
  }
  Window.SetCaption(Cp1252ToUtf8(Scene.Project->Title));
}

void TfmStndAlneScr::AppIdle(bool& done) {
  if (Closing) {
    done = true;
    return;
  }
  done = true;
  try {
    if (Scene.Engine) Scene.Engine->RenderFrame();
    CheckSounds();
    // Input handled while the sounds started may have closed the window.
    if (Closing) return;
    PaintFrame();
    done = false;
    const uint32_t spent = GetTickCount() - LastFrameTick;
    const int64_t wait = int64_t(kFramePeriodMs) - int64_t(spent);
    if (wait > 0) Clock().Sleep(uint32_t(wait));
    LastFrameTick = GetTickCount();
  } catch (...) {
    // A failing frame waits for the next window message before the next try.
  }
}

void TfmStndAlneScr::PaintFrame() {
  static const TBitmap32 kNoPicture;
  const TBitmap32& frame = Scene.Engine ? Scene.Engine->OutputBitmap() : kNoPicture;
  if (StandAlone) {
    if (!BackBuffer) return;
    StretchNearest(*BackBuffer, BackBuffer->Width, BackBuffer->Height, frame);
    const TRect whole{0, 0, BackBuffer->Width, BackBuffer->Height};
    Window.Paint(*BackBuffer, 0, 0, {&whole, 1});
    return;
  }
  const TScreenPoint at = Scene.Place(Window.ScreenWidth(), Window.ScreenHeight());
  const TRect whole{0, 0, frame.Width, frame.Height};
  Window.Paint(frame, at.X, at.Y, Scene.Engine ? Scene.Engine->ChangedRects() : std::span<const TRect>(&whole, 1));
}

void TfmStndAlneScr::FormMouseMove(int32_t x, int32_t y) {
  if (StandAlone) return;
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
  if (!StandAlone) Window.RequestClose();
}

void TfmStndAlneScr::FormKeyDown() {
  if (!StandAlone) Window.RequestClose();
}

// No saver password exists outside the Windows 9x family: every close is allowed.
bool TfmStndAlneScr::FormCloseQuery() { return true; }

void TfmStndAlneScr::FormClose() {
  try {
    if (MusicOpen) Music.Close();
  } catch (...) {
  }
  MusicOpen = false;
  try {
    Window.SetIdleHandler(false);
  } catch (...) {
  }
  try {
    // Only files of the scene folder: the slots hold relocated names, but a name that did not
    // go through the relocation must never remove a file elsewhere.
    auto ownFile = [&](const std::string& path) {
      return !SceneFolder.empty() && path.size() > SceneFolder.size() &&
             path.compare(0, SceneFolder.size(), SceneFolder) == 0;
    };
    if (const TProject* project = Scene.Project.get()) {
      const int32_t count = project->SoundCount();
      for (int32_t i = 0; i < count; ++i) {
        const std::string& name = project->Sounds[size_t(i)].FileName;
        if (ownFile(name)) DeleteFileIfExists(name);
      }
    }
    if (ownFile(ProjectFile)) DeleteFileIfExists(ProjectFile);
  } catch (...) {
  }
  Closing = true;
  try {
    Scene.Free();  // stops and joins every object's worker before the project goes
  } catch (...) {
  }
  try {
    if (!StandAlone) Window.ShowCursor(true);
  } catch (...) {
  }
  try {
    if (SoundEffect) SoundEffect->StopAll();
    SoundEffect.reset();
  } catch (...) {
  }
}

void TfmStndAlneScr::FormResize() {
  if (StandAlone && BackBuffer) BackBuffer->SetSize(Window.ClientWidth(), Window.ClientHeight(), Color32(255, 0, 0, 0));
}

void TfmStndAlneScr::FormDestroy() {
  BackBuffer.reset();
  RemoveSceneFiles();
}

bool TfmStndAlneScr::RemoveSceneFiles() {
  for (const std::string& path : ExtractedFiles) {
    try {
      DeleteFileIfExists(path);
    } catch (...) {
    }
  }
  ExtractedFiles.clear();
  if (SceneFolder.empty()) {
    HostedFolder.reset();
    return true;
  }
  RemoveEmptyDirectory(SceneFolder);
  // A folder left behind is removed by the next hosted start once the lease is given up.
  HostedFolder.reset();
  if (DirectoryExists(SceneFolder)) {
    LastError = "Unable to remove the scene folder " + SceneFolder + " (it is not empty)";
    return false;
  }
  return true;
}

void TfmStndAlneScr::DispatchNotifications() {
  try {
    if (Music.TakeNotification()) MediaPlayerNotify();
  } catch (...) {
  }
}

// --- Music and sound effects -------------------------------------------------------------------

void TfmStndAlneScr::InitSounds() {
  if (!Scene.Project || !SoundEffect) return;
  const int32_t count = Scene.Project->SoundCount();
  for (int32_t i = 0; i < count; ++i) {
    const TSoundRec& rec = Scene.Project->Sounds[size_t(i)];
    TSoundSlot& slot = SoundSlots[size_t(i)];
    slot.Loaded = false;
    slot.Played = false;
    slot.LastTick = GetTickCount();
    if (rec.FileName.empty() || !FileExists(rec.FileName)) {
      // Keeps positions in the effect's list equal to slot numbers.
      SoundEffect->AddSound("");
    } else {
      slot.Loaded = SoundEffect->AddSound(rec.FileName);
    }
    if (rec.PlayMode == 1) slot.Interval = RandomRange(rec.MinDelay, rec.MaxDelay);
  }
}

void TfmStndAlneScr::CheckSounds() {
  if (!Scene.Project) return;
  const int32_t count = Scene.Project->SoundCount();
  for (int32_t i = 0; i < count; ++i) {
    // A close handled while an earlier slot started has freed the project.
    if (Closing || !Scene.Project) return;
    const TSoundRec& rec = Scene.Project->Sounds[size_t(i)];
    TSoundSlot& slot = SoundSlots[size_t(i)];
    const uint32_t now = GetTickCount();
    const int64_t elapsed = int64_t((now - slot.LastTick) / 1000);
    if (!slot.Loaded) continue;
    switch (rec.PlayMode) {
      case 0:
        if (!slot.Played) {
          slot.Played = true;
          StartSlot(i, true);
        }
        break;
      case 1:
        if (slot.Interval <= elapsed) {
          slot.LastTick = now;
          slot.Interval = RandomRange(rec.MinDelay, rec.MaxDelay);
          StartSlot(i, false);
        }
        break;
      case 2:
        if (rec.MinDelay <= elapsed) {
          slot.LastTick = now;
          StartSlot(i, false);
        }
        break;
      default:
        break;
    }
  }
}

void TfmStndAlneScr::StartSlot(int32_t index, bool loop) {
  if (SoundEffect) SoundEffect->Play(index, loop);
  Window.ProcessMessages();
}

bool TfmStndAlneScr::PlayMusic(const std::string& fileName) {
  try {
    if (!Music.Open(fileName)) return false;
    MusicOpen = true;
    SetMusicVolume(MusicVolume);
    return Music.Play();
  } catch (...) {
    return false;
  }
}

void TfmStndAlneScr::SetMusicVolume(int32_t percent) { Music.SetVolume(percent); }

void TfmStndAlneScr::MediaPlayerNotify() {
  if (Closing || !MusicOpen) return;
  try {
    if (Music.AtEnd()) {
      Music.Close();
      MusicOpen = false;
      PlayMusic(MusicFile);
    }
  } catch (...) {
  }
}

}  // namespace lumi
