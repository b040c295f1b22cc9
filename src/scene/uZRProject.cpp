/*
 * Fills the scene model from a project file or from bytes in memory, through one shared load that
 * empties the model first and turns an exception into false plus LastError. The loader reads the
 * input, then its parts are taken over in a fixed order, pictures first and build settings last.
 * Afterwards the media names can be pointed at unpacked files and a copy for playing can be taken.
 */
#include "scene/uZRProject.hpp"

#include <exception>

#include "platform/FileNames.hpp"
#include "platform/IniStore.hpp"
#include "scene/uFileIO.hpp"

namespace lumi {

TProject::TProject() { CreateParts(); }

TProject::~TProject() { FreeParts(); }

void TProject::CreateParts() {
  Background = TBitmap32();
  WaveMap = TBitmap32();
  WaveParams.fill(TWaveParam());
  Weather = TWeatherParam();
}

void TProject::FreeParts() {
  Objects.Clear();
  Weather = TWeatherParam();
  Background = TBitmap32();
  WaveMap = TBitmap32();
  WaveParams.fill(TWaveParam());
}

bool TProject::LoadFromFile(const std::string& path) {
  return Load([&](TFileLoader& loader) { loader.LoadFromFile(path); });
}

bool TProject::LoadFromBytes(const uint8_t* data, size_t size) {
  return Load([&](TFileLoader& loader) { loader.LoadFromBytes(data, size, "<memory>"); });
}

// Speed is not part of the reset or the load, so it keeps its value from one scene to the next.
bool TProject::Load(const std::function<void(TFileLoader&)>& read) {
  LastError.clear();
  try {
    TFileLoader loader;
    FreeParts();
    CreateParts();
    // Nothing of the previous scene may survive a load that fails part-way.
    Sounds.fill(TSoundRec());
    Title.clear();
    Description.clear();
    DesignWidth = DesignHeight = 0;
    ExtraInfo = TExtraInfo();

    read(loader);
    loader.GetBackground(Background);
    // The engine indexes both pictures with the same coordinates. The map's size is checked
    // before it is painted: eight bytes may claim the largest picture there is.
    const TDynIntArray& map = loader.WaveMapData;
    // This has to stand after GetBackground, which supplies the size to compare with, and before
    // GetWaveMap. A map with fewer than two values skips the comparison. When it throws,
    // Background is already filled while DesignWidth and DesignHeight are still 0.
    if (map.size() >= 2 && (map[0] != Background.Width() || map[1] != Background.Height()))
      throw std::runtime_error("The region map (" + std::to_string(map[0]) + " x " + std::to_string(map[1]) +
                               ") and the background (" + std::to_string(Background.Width()) + " x " +
                               std::to_string(Background.Height()) + ") differ in size");
    loader.GetWaveMap(WaveMap);
    loader.GetWaveParams(WaveParams);
    loader.GetWeatherParam(Weather);
    loader.GetSounds(Sounds);
    Title = loader.Title;
    Description = loader.Description;
    DesignWidth = Background.Width();
    DesignHeight = Background.Height();

    // A stored opacity of 0 is replaced by the kind's own default, 9 for kind 1 and 6 for kind 2;
    // other kinds keep the 0.
    if (Weather.Opacity == 0 && Weather.Kind == 1) Weather.Opacity = 9;
    if (Weather.Opacity == 0 && Weather.Kind == 2) Weather.Opacity = 6;

    // The single sound name joins the list at the first free slot: with three slots in use k is 3
    // and Sounds[3] takes it.
    if (!loader.SoundName.empty() && UpperAscii(loader.SoundName) != "<NO SOUND>") {
      int32_t k = SoundCount();
      // With all eight slots in use there is no room: the single name is dropped.
      if (k < 8) {
        Sounds[size_t(k)].FileName = loader.SoundName.substr(0, 255);
        Sounds[size_t(k)].PlayMode = 0;
      }
    }

    Objects.LoadFromText(loader.ObjectsText);
    ReadBuildSettings(loader.BuildSettings);
    return true;
  } catch (const std::exception& e) {
    LastError = e.what();
  } catch (...) {
    LastError = "Unknown error";
  }
  return false;
}

std::unique_ptr<TProject> TProject::CopyForPlay() const {
  auto copy = std::make_unique<TProject>();
  copy->WaveParams = WaveParams;
  copy->Weather = Weather;
  copy->Title = Title;
  copy->Description = Description;
  copy->DesignWidth = DesignWidth;
  copy->DesignHeight = DesignHeight;
  copy->Speed = Speed;
  copy->Sounds = Sounds;
  copy->Objects.CopyFrom(Objects);
  copy->ExtraInfo = ExtraInfo;
  copy->LastError = LastError;
  return copy;
}

void TProject::RelocateMedia(const std::string& folder) {
  for (int32_t i = 0; i < SoundCount(); ++i) {
    TSoundRec& s = Sounds[size_t(i)];
    // The new name keeps only the old extension: "rain.wav" in slot 2 becomes "sound2.wav" in the
    // folder. It is never empty, so SoundCount, asked again on each round, does not shrink under
    // the loop.
    s.FileName = (folder + "sound" + std::to_string(i) + ExtractFileExt(s.FileName)).substr(0, 255);
  }
  for (size_t i = 0; i < Objects.Items.size(); ++i) {
    // The number is the position among all objects, not among the image ones: with images at 0 and
    // 2 the names are obj0 and obj2.
    if (auto* obj = dynamic_cast<TAnimImgObject*>(Objects.Items[i].get()))
      obj->FileName = folder + "obj" + std::to_string(i) + ExtractFileExt(obj->FileName);
  }
}

// The first empty name ends the count, so a slot filled behind a gap is not counted.
int32_t TProject::SoundCount() const {
  for (int32_t i = 0; i < 8; ++i)
    if (Sounds[size_t(i)].FileName.empty()) return i;
  return 8;
}

void TProject::ReadBuildSettings(const std::string& text) {
  std::string lines;
  // Each item of the comma text is one INI line; joining them with line ends lets the INI reader
  // parse them.
  for (const auto& l : SplitCommaText(text)) lines += l + "\r\n";
  TIniStore ini;
  ini.LoadFromText(lines);
  ExtraInfo.ScrFileName = ini.ReadString("BuildScr", "Filename", "");
  ExtraInfo.ScrMusicFile = ini.ReadString("BuildScr", "MusicFile", "");
  ExtraInfo.ScrMusic = ini.ReadBool("BuildScr", "Music", false);
  // A missing key gives true here, although a fresh TExtraInfo holds false.
  ExtraInfo.ScrSound = ini.ReadBool("BuildScr", "Sound", true);
  ExtraInfo.ExeFileName = ini.ReadString("BuildExe", "Filename", "");
  ExtraInfo.ExeMusicFile = ini.ReadString("BuildExe", "MusicFile", "");
  ExtraInfo.ExeMusic = ini.ReadBool("BuildExe", "Music", false);
  ExtraInfo.ExeSound = ini.ReadBool("BuildExe", "Sound", true);
}

}  // namespace lumi
