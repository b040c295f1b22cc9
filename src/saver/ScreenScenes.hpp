#pragma once
// The scene fitted to every screen a window covers. Screens of one size that agree on the clock
// share one player, and so one rendered frame. The first player is the form's own, loaded and
// started before the screens are known; players for other sizes are made when a screen of a new
// size appears and freed when no screen shows them any more.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/ScenePlayer.hpp"

namespace lumi {

struct TScreenKey {
  int32_t Width = 0, Height = 0;
  bool Clock = false;
  bool operator==(const TScreenKey&) const = default;
};

class TScreenScenes {
 public:
  // Makes the player of a screen of a size not shown yet; it may have no engine (the screen
  // stays black).
  using TMake = std::function<std::unique_ptr<TScenePlayer>(const TScreenKey&)>;

  // Starts over with `first` (not owned) as the player of screens that match `firstKey`.
  void Reset(TScenePlayer& first, const TScreenKey& firstKey);
  // Gives every screen its player: one already there for its key, else a new one from `make`.
  // Players of keys no screen has any more are freed (the first one stays: it is not owned).
  void Match(std::span<const TScreenKey> screens, const TMake& make);
  // The player of screen `index`; null for a screen not matched.
  TScenePlayer* PlayerOf(size_t index) const;
  size_t CountScreens() const { return ScreenEntry.size(); }
  // Whether some screen shows `player`.
  bool Shows(const TScenePlayer& player) const;
  // Calls `f` once for every player that some screen shows.
  void ForEachShown(const std::function<void(TScenePlayer&)>& f) const;
  // Frees the players made here (their objects stop ticking) and forgets the first.
  void Free();

 private:
  struct TEntry {
    TScreenKey Key;
    TScenePlayer* Player = nullptr;
    std::unique_ptr<TScenePlayer> Owned;
  };
  std::vector<TEntry> Entries;      // Entries[0] is the first player, when there is one
  std::vector<size_t> ScreenEntry;  // per screen, its entry
};

}  // namespace lumi
