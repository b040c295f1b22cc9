/*
 * Keeps a list of players and, for each screen, an index into that list, so that screens with
 * equal keys draw from one player. Reset has to come before Match, which treats entry 0 as the
 * borrowed first player and keeps it even when no screen shows it. PlayerOf, Shows and
 * ForEachShown read the indices the last Match left.
 */
#include "saver/ScreenScenes.hpp"

#include <algorithm>

namespace lumi {

void TScreenScenes::Reset(TScenePlayer& first, const TScreenKey& firstKey) {
  // Free also clears the screens' indices, so PlayerOf gives null until the next Match.
  Free();
  Entries.push_back({firstKey, &first, nullptr});
}

void TScreenScenes::Match(std::span<const TScreenKey> screens, const TMake& make) {
  std::vector<size_t> shownBy(screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    auto it = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& e) { return e.Key == screens[i]; });
    if (it == Entries.end()) {
      std::unique_ptr<TScenePlayer> made = make(screens[i]);
      TScenePlayer* player = made.get();
      Entries.push_back({screens[i], player, std::move(made)});
      it = Entries.end() - 1;
    }
    // An index stays valid when a later push_back moves the entries; an iterator would not.
    shownBy[i] = size_t(it - Entries.begin());
  }
  // Free the made players nobody shows; keep the first, and renumber the screens' entries.
  std::vector<TEntry> kept;
  // With three entries and screens showing 0 and 2, entry 1 is dropped, newIndex is {0, 0, 1}, and
  // a screen that held 2 now holds 1.
  std::vector<size_t> newIndex(Entries.size(), 0);
  for (size_t e = 0; e < Entries.size(); ++e) {
    const bool shown = std::find(shownBy.begin(), shownBy.end(), e) != shownBy.end();
    if (e == 0 || shown) {
      newIndex[e] = kept.size();
      kept.push_back(std::move(Entries[e]));
    }
  }
  Entries = std::move(kept);  // the dropped entries' players go here
  for (size_t& s : shownBy) s = newIndex[s];
  ScreenEntry = std::move(shownBy);
}

TScenePlayer* TScreenScenes::PlayerOf(size_t index) const {
  return index < ScreenEntry.size() ? Entries[ScreenEntry[index]].Player : nullptr;
}

bool TScreenScenes::Shows(const TScenePlayer& player) const {
  for (size_t e : ScreenEntry)
    if (Entries[e].Player == &player) return true;
  return false;
}

void TScreenScenes::ForEachShown(const std::function<void(TScenePlayer&)>& f) const {
  for (size_t e = 0; e < Entries.size(); ++e)
    if (Entries[e].Player && std::find(ScreenEntry.begin(), ScreenEntry.end(), e) != ScreenEntry.end())
      f(*Entries[e].Player);
}

void TScreenScenes::Free() {
  ScreenEntry.clear();
  Entries.clear();
}

}  // namespace lumi
