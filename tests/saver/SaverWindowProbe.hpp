#pragma once
// The saver window's inner state, read by the tests only: the window shows none of it.
#include <cstdint>
#include <string>

#include "saver/FStndAlneScr.hpp"

namespace lumi {

struct TSaverWindowProbe {
  static bool StandAlone(const TfmStndAlneScr& f) { return f.StandAlone(); }
  static bool Closing(const TfmStndAlneScr& f) { return f.Closing; }
  static const std::string& SceneFolder(const TfmStndAlneScr& f) { return f.SceneFiles.Folder(); }
  static const TScenePlayer& Scene(const TfmStndAlneScr& f) { return f.Scene; }
  static const TScreenScenes& Screens(const TfmStndAlneScr& f) { return f.Screens; }
  static const TBitmap32* BackBuffer(const TfmStndAlneScr& f) { return f.BackBuffer.get(); }
  static const TSoundEffect* SoundEffect(const TfmStndAlneScr& f) { return f.SoundEffect.get(); }
  static const TSoundSchedule& SoundSlots(const TfmStndAlneScr& f) { return f.SoundSlots; }
};

}  // namespace lumi
