#pragma once
// A window another program owns, known only by its id, that the player draws one picture into
// (the host's preview). The X11 and Win32 bindings fill it in; tests use a fake.
#include <cstdint>

#include "platform/TBitmap32.hpp"

namespace lumi {

class IForeignWindow {
 public:
  enum class TState { Gone, Hidden, Viewable };
  virtual ~IForeignWindow() = default;

  // Gone: the id names no window (any more).
  virtual TState State() = 0;
  // Client size; false when the window is gone.
  virtual bool Size(int32_t& w, int32_t& h) = 0;
  // Copies `frame` with its top-left corner at (x, y) and paints the rest of the window black.
  virtual void Put(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH) = 0;
};

}  // namespace lumi
