#pragma once
// The document's undo history: the edits done, the ones undone (until a new edit drops them), at
// most a fixed number kept (the oldest go first), and which state was saved last.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace lumi {

class TSceneDocument;

class TDocumentEdit {
 public:
  virtual ~TDocumentEdit() = default;
  virtual void Undo(TSceneDocument& doc) = 0;
  virtual void Redo(TSceneDocument& doc) = 0;
};

class TUndoHistory {
 public:
  explicit TUndoHistory(size_t depth) : Depth(depth) {}

  // An edit already applied: the edits undone before it are dropped.
  void Push(std::unique_ptr<TDocumentEdit> edit);
  bool CanUndo() const { return Position > 0; }
  bool CanRedo() const { return Position < Edits.size(); }
  void Undo(TSceneDocument& doc);
  void Redo(TSceneDocument& doc);
  size_t UndoSteps() const { return Position; }
  void Clear();

  // The state now is the one saved; Modified() is true until an edit, undo or redo leads back.
  void MarkSaved() { SavedState = CurrentState(); }
  bool Modified() const { return SavedState != CurrentState(); }

 private:
  struct TEntry {
    std::unique_ptr<TDocumentEdit> Edit;
    uint64_t State;  // the state the edit leads to
  };
  uint64_t CurrentState() const { return Position ? Edits[Position - 1].State : BaseState; }

  size_t Depth;
  std::deque<TEntry> Edits;
  size_t Position = 0;     // edits before it are done, from it on undone
  uint64_t BaseState = 0;  // the state before the oldest edit kept
  uint64_t SavedState = 0;
  uint64_t NextState = 1;
};

}  // namespace lumi
