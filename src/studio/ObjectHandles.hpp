#pragma once
// The handles an object shows on the canvas: its motion area (a rectangle with a handle at each
// corner, moved by its inside) and its start position (a point). Hit tests and drags work in
// picture pixels; the canvas maps the mouse there and writes the result through the document.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/TRect.hpp"
#include "studio/RegionPainting.hpp"
#include "studio/SceneDocument.hpp"
#include "studio/SceneFields.hpp"

namespace lumi {

enum class TObjectHandle : uint8_t { Nothing, Start, Area, TopLeft, TopRight, BottomLeft, BottomRight };

struct TObjectHandles {
  bool OwnArea = false;  // the object moves in its area, not over the whole scene
  TRect Area;            // normalised (Left <= Right, Top <= Bottom)
  TPicturePoint Start;
  bool operator==(const TObjectHandles&) const = default;
};

// The object's handles as the document holds them: an area never set shows as the whole picture,
// a start never set where the player puts it (100, 100).
TObjectHandles ObjectHandlesOf(const TSceneDocument& document, int32_t index);

// The handle at `p`: a corner or the start within `reach` picture pixels (the start first), else
// the inside of an own area, else none.
TObjectHandle HandleAt(const TObjectHandles& h, TPicturePoint p, int32_t reach);

// The handles after dragging `handle` by (to - from): a corner moves that corner, the inside moves
// the whole area; the result stays within a picture of width x height and the area normalised.
TObjectHandles DragHandle(const TObjectHandles& h, TObjectHandle handle, TPicturePoint from, TPicturePoint to,
                          int32_t width, int32_t height);

// The object keys that hold the handles, with their values.
std::vector<std::pair<std::string, std::string>> HandleValues(const TObjectHandles& h);

// The value a panel row shows for an object: the key's value, else the player's default for it
// (a still picture that is no PNG takes its bottom-left pixel's colour as transparent).
int32_t ObjectFieldValue(const TSceneDocument& document, int32_t index, const TSceneField& field);

}  // namespace lumi
