/*
 * Turns an object's stored text values into canvas handles, finds the handle under a point, and
 * computes the handles after a drag. ObjectHandlesOf reads the document, HandleAt picks a handle,
 * DragHandle returns a changed copy, and HandleValues turns that into key and value pairs for
 * storing. Nothing here modifies the document. ObjectFieldValue shares the same integer reading,
 * with a default that can depend on the object.
 */
#include "studio/ObjectHandles.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/FileNames.hpp"
#include "platform/IniStore.hpp"

namespace lumi {

namespace {

// An empty value and one that does not parse as an integer both give `def`; hex is not accepted
// here.
int32_t IntValue(const TSceneDocument& doc, int32_t index, const std::string& key, int32_t def) {
  const std::string v = doc.ObjectValue(index, key);
  if (v.empty()) return def;
  auto n = ParseIniInteger(v, false);
  return n ? *n : def;
}

// The reach is a square, not a circle: with reach 5, a point 5 off on both axes still counts.
bool Near(TPicturePoint a, TPicturePoint b, int32_t reach) {
  return std::abs(a.X - b.X) <= reach && std::abs(a.Y - b.Y) <= reach;
}

// Swaps edges that are the wrong way round: left 300 and right 100 become 100 and 300.
TRect Normalised(int32_t l, int32_t t, int32_t r, int32_t b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

TObjectHandles ObjectHandlesOf(const TSceneDocument& doc, int32_t index) {
  TObjectHandles h;
  h.OwnArea = IntValue(doc, index, "MotionAreaType", 0) != 0;
  h.Area = Normalised(IntValue(doc, index, "MoveAreaRectleft", 0), IntValue(doc, index, "MoveAreaRecttop", 0),
                      IntValue(doc, index, "MoveAreaRectright", 0), IntValue(doc, index, "MoveAreaRectbottom", 0));
  // Keys that were never set read as four zeros, an empty rectangle, which selects the whole
  // photo. A stored area without width or height is treated the same way.
  if (h.Area.Width() <= 0 || h.Area.Height() <= 0) h.Area = {0, 0, doc.Photo().Width(), doc.Photo().Height()};
  h.Start = {IntValue(doc, index, "PosLeft", 100), IntValue(doc, index, "PosTop", 100)};
  return h;
}

TObjectHandle HandleAt(const TObjectHandles& h, TPicturePoint p, int32_t reach) {
  if (Near(p, h.Start, reach)) return TObjectHandle::Start;
  // Without an own area only the start can be grabbed, although Area still holds a rectangle.
  if (!h.OwnArea) return TObjectHandle::Nothing;
  const TRect& a = h.Area;
  // Corners are tested before the inside because their reach overlaps it; otherwise the inner part
  // of each corner would move the whole area.
  if (Near(p, {a.Left, a.Top}, reach)) return TObjectHandle::TopLeft;
  if (Near(p, {a.Right, a.Top}, reach)) return TObjectHandle::TopRight;
  if (Near(p, {a.Left, a.Bottom}, reach)) return TObjectHandle::BottomLeft;
  if (Near(p, {a.Right, a.Bottom}, reach)) return TObjectHandle::BottomRight;
  // Right and Bottom are exclusive, so an area from 10 to 60 contains 59 but not 60.
  if (p.X >= a.Left && p.X < a.Right && p.Y >= a.Top && p.Y < a.Bottom) return TObjectHandle::Area;
  return TObjectHandle::Nothing;
}

TObjectHandles DragHandle(const TObjectHandles& h, TObjectHandle handle, TPicturePoint from, TPicturePoint to,
                          int32_t width, int32_t height) {
  TObjectHandles out = h;
  const auto clampX = [&](int32_t x) { return std::clamp(x, 0, width); };
  const auto clampY = [&](int32_t y) { return std::clamp(y, 0, height); };
  // The shift is applied to the handles in `h`, so `h` must be their state when the mouse was at
  // `from`, not the result of an earlier step of the same drag.
  const int32_t dx = to.X - from.X, dy = to.Y - from.Y;
  TRect a = h.Area;
  switch (handle) {
    case TObjectHandle::Nothing: break;
    case TObjectHandle::Start: out.Start = {clampX(h.Start.X + dx), clampY(h.Start.Y + dy)}; break;
    case TObjectHandle::Area: {
      // The whole area moves, its size kept, as far as the picture lets it.
      const int32_t mx = std::clamp(dx, -a.Left, width - a.Right), my = std::clamp(dy, -a.Top, height - a.Bottom);
      // One limited shift is added to both edges, which keeps the size. An area from 10 to 60 in a
      // width of 100, dragged by 70, moves by only 40 and ends at 50 to 100.
      out.Area = {a.Left + mx, a.Top + my, a.Right + mx, a.Bottom + my};
      break;
    }
    // A corner dragged past the opposite one turns the rectangle over, and Normalised puts the
    // edges back in order. With left 10 and right 60 in a width of 100, a shift of 80 gives 60 to
    // 90.
    case TObjectHandle::TopLeft: out.Area = Normalised(clampX(a.Left + dx), clampY(a.Top + dy), a.Right, a.Bottom); break;
    case TObjectHandle::TopRight: out.Area = Normalised(a.Left, clampY(a.Top + dy), clampX(a.Right + dx), a.Bottom); break;
    case TObjectHandle::BottomLeft: out.Area = Normalised(clampX(a.Left + dx), a.Top, a.Right, clampY(a.Bottom + dy)); break;
    case TObjectHandle::BottomRight: out.Area = Normalised(a.Left, a.Top, clampX(a.Right + dx), clampY(a.Bottom + dy)); break;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> HandleValues(const TObjectHandles& h) {
  // These are the keys that ObjectHandlesOf reads, except MotionAreaType: storing the pairs does
  // not change whether the object has its own area.
  return {{"MoveAreaRectleft", std::to_string(h.Area.Left)},
          {"MoveAreaRecttop", std::to_string(h.Area.Top)},
          {"MoveAreaRectright", std::to_string(h.Area.Right)},
          {"MoveAreaRectbottom", std::to_string(h.Area.Bottom)},
          {"PosLeft", std::to_string(h.Start.X)},
          {"PosTop", std::to_string(h.Start.Y)}};
}

int32_t ObjectFieldValue(const TSceneDocument& doc, int32_t index, const TSceneField& field) {
  int32_t def = field.Default;
  // Only the default changes here, so a stored TransparentType still wins. The extension is
  // compared in upper case, so ".png" counts as PNG too.
  if (std::string(field.Key) == "TransparentType" && doc.ObjectValue(index, "ObjType") == "IMG" &&
      UpperAscii(ExtractFileExt(doc.ObjectValue(index, "Filename"))) != ".PNG")
    def = 1;
  return IntValue(doc, index, field.Key, def);
}

}  // namespace lumi
