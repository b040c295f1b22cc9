#pragma once
// The studio's painting state (tool, region, brush radius, fill tolerance, the polygon being
// drawn), the commands its keys give, and the window title. The window maps its events to these
// and these to the document.
#include <cstdint>
#include <string>
#include <vector>

#include "studio/RegionPainting.hpp"

namespace lumi {

enum class TStudioTool : uint8_t { Brush, Eraser, Fill, Polygon };

enum class TStudioAction : uint8_t {
  None,
  PickTool,       // Tool
  PickRegion,     // Region
  ShrinkBrush,
  GrowBrush,
  ToggleOverlay,
  ZoomToFit,
  ZoomToActual,
  Undo,
  Redo,
  Save,
  ExportLinux,
  PlayPause,
  ClosePolygon,
  CancelPolygon,
};

struct TStudioCommand {
  TStudioAction Action = TStudioAction::None;
  TStudioTool Tool = TStudioTool::Brush;
  int32_t Region = 0;
  bool operator==(const TStudioCommand&) const = default;
};

// Keys other than characters, as the window passes them.
enum : int32_t { kStudioKeyEnter = 0x10000, kStudioKeyEscape };

// The command of a key: `key` is a lower-case ASCII character ('b', '1', '[', ' ') or one of the
// named keys above; Ctrl and Shift as held.
TStudioCommand StudioCommandForKey(int32_t key, bool ctrl, bool shift);

struct TStudioTools {
  static constexpr int32_t kMinRadius = 1, kMaxRadius = 400, kDefaultRadius = 12;
  static constexpr int32_t kDefaultTolerance = 24;

  TStudioTool Tool = TStudioTool::Brush;
  int32_t Region = 1;
  int32_t Radius = kDefaultRadius;  // picture pixels
  int32_t Tolerance = kDefaultTolerance;  // 0..255 per colour channel
  bool Overlay = true;
  std::vector<TPicturePoint> Polygon;  // the corners clicked so far

  // Applies the commands that only change this state (tool, region, radius, overlay, dropping
  // the polygon); true when it was one of them.
  bool Apply(const TStudioCommand& command);
  // About a fifth of the radius per step, at least one pixel, within the bounds.
  void ChangeRadius(int32_t steps);
};

// "Lake - Lumiscape Studio", with "*" before the name while there are unsaved changes.
std::string StudioTitle(const std::string& sceneName, bool modified);

}  // namespace lumi
