/*
 * Checks the parts of the studio that work without a window. Keys are turned into commands, and
 * TStudioTools applies those that concern tools, returning false for a document command such as
 * undo so that its caller can handle it. The remaining tests cover the window title, the ranges
 * and accessors of the wave fields, and the search for the player programs, which asks a passed
 * function whether a file exists and so needs no real installation.
 */
#include <gtest/gtest.h>

#include "studio/SceneExport.hpp"
#include "studio/StudioTools.hpp"
#include "studio/WaveFields.hpp"

namespace lumi {
namespace {

using A = TStudioAction;

TEST(StudioKeys, EachKeyGivesItsCommand) {
  struct TCase {
    int32_t Key;
    bool Ctrl, Shift;
    // An empty command means that the key does nothing: 7 lies beyond the six regions, and Ctrl+B
    // is not taken as a plain B.
    TStudioCommand Expected;
  } cases[] = {
      {'b', false, false, {A::PickTool, TStudioTool::Brush}},
      {'e', false, false, {A::PickTool, TStudioTool::Eraser}},
      {'f', false, false, {A::PickTool, TStudioTool::Fill}},
      {'p', false, false, {A::PickTool, TStudioTool::Polygon}},
      {'1', false, false, {A::PickRegion, TStudioTool::Brush, 1}},
      {'6', false, false, {A::PickRegion, TStudioTool::Brush, 6}},
      {'7', false, false, {}},
      {'[', false, false, {A::ShrinkBrush}},
      {']', false, false, {A::GrowBrush}},
      {'o', false, false, {A::ToggleOverlay}},
      {' ', false, false, {A::PlayPause}},
      {kStudioKeyEnter, false, false, {A::ClosePolygon}},
      {kStudioKeyEscape, false, false, {A::CancelPolygon}},
      {'z', true, false, {A::Undo}},
      {'z', true, true, {A::Redo}},
      {'y', true, false, {A::Redo}},
      {'s', true, false, {A::Save}},
      {'e', true, false, {A::ExportLinux}},
      {'0', true, false, {A::ZoomToFit}},
      {'1', true, false, {A::ZoomToActual}},
      {'b', true, false, {}},
  };
  // Ctrl is looked at before the tool keys: E picks the eraser, Ctrl+E exports. Shift turns Ctrl+Z
  // from undo into redo.
  for (const auto& c : cases)
    EXPECT_EQ(StudioCommandForKey(c.Key, c.Ctrl, c.Shift), c.Expected) << "key " << c.Key << " ctrl " << c.Ctrl;
}

TEST(StudioTools, StartsWithTheBrushRegionOneAndRadiusTwelve) {
  TStudioTools t;
  EXPECT_EQ(t.Tool, TStudioTool::Brush);
  EXPECT_EQ(t.Region, 1);
  EXPECT_EQ(t.Radius, 12);
}

TEST(StudioTools, CommandsChangeTheStateWithinBounds) {
  TStudioTools t;
  EXPECT_TRUE(t.Apply({A::GrowBrush}));
  // At a radius of 12 one step adds 2.
  EXPECT_EQ(t.Radius, 14);
  EXPECT_TRUE(t.Apply({A::ShrinkBrush}));
  EXPECT_TRUE(t.Apply({A::ShrinkBrush}));
  EXPECT_LT(t.Radius, 14);
  // 100 steps are more than the range holds, so the radius has to stop at its bound and stay
  // there.
  for (int i = 0; i < 100; ++i) t.Apply({A::ShrinkBrush});
  EXPECT_EQ(t.Radius, TStudioTools::kMinRadius);
  for (int i = 0; i < 100; ++i) t.Apply({A::GrowBrush});
  EXPECT_EQ(t.Radius, TStudioTools::kMaxRadius);

  t.Apply({A::PickTool, TStudioTool::Polygon});
  // Two corners set directly, standing for a polygon not yet closed.
  t.Polygon = {{1, 1}, {5, 1}};
  t.Apply({A::PickTool, TStudioTool::Fill});
  EXPECT_TRUE(t.Polygon.empty()) << "a half-drawn polygon ends with its tool";

  t.Apply({A::PickTool, TStudioTool::Eraser});
  // The eraser has no use for a region, so choosing one switches back to the brush.
  t.Apply({A::PickRegion, TStudioTool::Brush, 4});
  EXPECT_EQ(t.Region, 4);
  EXPECT_EQ(t.Tool, TStudioTool::Brush) << "picking a region while erasing paints it";

  EXPECT_TRUE(t.Overlay);
  t.Apply({A::ToggleOverlay});
  EXPECT_FALSE(t.Overlay);
  EXPECT_FALSE(t.Apply({A::Undo})) << "document commands are the window's";
}

TEST(StudioTitle, MarksUnsavedChanges) {
  EXPECT_EQ(StudioTitle("Lake", false), "Lake - Lumiscape Studio");
  EXPECT_EQ(StudioTitle("Lake", true), "*Lake - Lumiscape Studio");
}

TEST(WaveFields, RangesHoldTheDefaultsAndANewRegionsSettings) {
  // Both sets must lie within the ranges, or a control limited to Min and Max could not show a
  // value the scene already has.
  for (const TWaveParam& w : {TWaveParam::Defaults(), NewRegionWaves()})
    for (const TWaveField& f : kWaveFields) {
      EXPECT_GE(f.Get(w), f.Min) << f.Label;
      EXPECT_LE(f.Get(w), f.Max) << f.Label;
    }
  TWaveParam w = TWaveParam::Defaults();
  for (const TWaveField& f : kWaveFields) {
    // Reading back at once catches a field whose Get and Set refer to different members.
    f.Set(w, f.Max);
    EXPECT_EQ(f.Get(w), f.Max) << f.Label << ": set and read back";
  }
}

TEST(SceneExport, FindsThePlayersBesideTheStudioAndSaysWhyWindowsIsMissing) {
  const std::string bin = "/opt/l/bin/";
  const std::string installed = bin + "../share/lumiscape/windows/lumiscape.exe";
  // Reports every file as missing.
  auto none = [](const std::string&) { return false; };
  TExportPrograms p = FindExportPrograms(bin, "/b/win/lumiscape.exe", none);
  // The Linux player's path is returned without regard to the answer; for the Windows player a
  // missing file gives an empty path and a message naming the installed place.
  EXPECT_EQ(p.LinuxPlayer, bin + "lumiscape");
  EXPECT_EQ(p.WindowsPlayer, "");
  EXPECT_NE(p.WindowsMissing.find(installed), std::string::npos);

  // Only the build's own player exists here, so the search falls back to it.
  p = FindExportPrograms(bin, "/b/win/lumiscape.exe", [](const std::string& f) { return f == "/b/win/lumiscape.exe"; });
  EXPECT_EQ(p.WindowsPlayer, "/b/win/lumiscape.exe");
  // Both places answer yes, which leaves the order of the search to decide.
  p = FindExportPrograms(bin, "/b/win/lumiscape.exe", [](const std::string&) { return true; });
  EXPECT_EQ(p.WindowsPlayer, installed) << "the installed player comes first";
  EXPECT_TRUE(p.WindowsMissing.empty());
}

}  // namespace
}  // namespace lumi
