/*
 * Numbers each document state so that Modified can compare the current one with the saved one.
 * Numbers are not reused, so once Push drops the saved state, no later edit can pass for it.
 */
#include "studio/UndoHistory.hpp"

namespace lumi {

void TUndoHistory::Push(std::unique_ptr<TDocumentEdit> edit) {
  Edits.erase(Edits.begin() + std::ptrdiff_t(Position), Edits.end());
  Edits.push_back({std::move(edit), NextState++});
  while (Edits.size() > Depth) {
    // The dropped edit can no longer be undone, so the state it led to becomes the earliest
    // reachable.
    BaseState = Edits.front().State;
    Edits.pop_front();
  }
  Position = Edits.size();
}

void TUndoHistory::Undo(TSceneDocument& doc) {
  if (!CanUndo()) return;
  Edits[--Position].Edit->Undo(doc);
}

void TUndoHistory::Redo(TSceneDocument& doc) {
  if (!CanRedo()) return;
  Edits[Position++].Edit->Redo(doc);
}

void TUndoHistory::Clear() {
  Edits.clear();
  Position = 0;
  BaseState = SavedState = NextState++;
}

}  // namespace lumi
