/*
 * Translates keys into commands and applies those that touch only the painting state.
 * StudioCommandForKey keeps no state; Apply changes the tools and returns false for commands such
 * as undo, save or zoom, which the caller has to carry out itself.
 */
#include "studio/StudioTools.hpp"

#include <algorithm>

namespace lumi {

TStudioCommand StudioCommandForKey(int32_t key, bool ctrl, bool shift) {
  using A = TStudioAction;
  // This branch always returns, so a held Ctrl never reaches the plain keys: Ctrl+E exports and
  // does not pick the eraser.
  if (ctrl) {
    switch (key) {
      case 'z': return {shift ? A::Redo : A::Undo};
      case 'y': return {A::Redo};
      case 's': return {A::Save};
      case 'e': return {A::ExportLinux};
      case '0': return {A::ZoomToFit};
      case '1': return {A::ZoomToActual};
      default: return {};
    }
  }
  if (key >= '1' && key <= '6') return {A::PickRegion, TStudioTool::Brush, key - '0'};
  switch (key) {
    case 'b': return {A::PickTool, TStudioTool::Brush};
    case 'e': return {A::PickTool, TStudioTool::Eraser};
    case 'f': return {A::PickTool, TStudioTool::Fill};
    case 'p': return {A::PickTool, TStudioTool::Polygon};
    case '[': return {A::ShrinkBrush};
    case ']': return {A::GrowBrush};
    case 'o': return {A::ToggleOverlay};
    case ' ': return {A::PlayPause};
    case kStudioKeyEnter: return {A::ClosePolygon};
    case kStudioKeyEscape: return {A::CancelPolygon};
    default: return {};
  }
}

bool TStudioTools::Apply(const TStudioCommand& command) {
  switch (command.Action) {
    case TStudioAction::PickTool:
      // Picking the current tool again keeps the corners already clicked.
      if (command.Tool != Tool) Polygon.clear();
      Tool = command.Tool;
      return true;
    case TStudioAction::PickRegion:
      Region = std::clamp(command.Region, 1, 6);
      // A region picked while erasing means painting it.
      if (Tool == TStudioTool::Eraser) Tool = TStudioTool::Brush;
      return true;
    case TStudioAction::ShrinkBrush: ChangeRadius(-1); return true;
    case TStudioAction::GrowBrush: ChangeRadius(1); return true;
    case TStudioAction::ToggleOverlay: Overlay = !Overlay; return true;
    case TStudioAction::CancelPolygon: Polygon.clear(); return true;
    default: return false;
  }
}

void TStudioTools::ChangeRadius(int32_t steps) {
  // Growing divides by 5 and shrinking by 6 so that a step back tends to undo a step forward: 12
  // grows by 2 to 14, and 14 shrinks by 2 to 12. Small radii still move by one.
  for (; steps > 0; --steps) Radius = std::min(kMaxRadius, Radius + std::max(1, Radius / 5));
  for (; steps < 0; ++steps) Radius = std::max(kMinRadius, Radius - std::max(1, Radius / 6));
}

std::string StudioTitle(const std::string& sceneName, bool modified) {
  return (modified ? "*" : "") + sceneName + " - Lumiscape Studio";
}

}  // namespace lumi
