/*
 * Checks the handles by which an object's start point and motion area are edited on the picture:
 * finding the handle under a point, dragging it, and storing the result. The first two tests work
 * on plain values built by one helper. The last goes through a scene document, where handles are
 * derived from an object's keys and turned back into key values, with defaults standing in for
 * missing keys.
 */
#include "studio/ObjectHandles.hpp"

#include <gtest/gtest.h>

#include "platform/codecs/PictureEncoding.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

// An object moving in its own area (10, 20)-(60, 50), starting at (30, 35).
TObjectHandles Handles() { return {true, {10, 20, 60, 50}, {30, 35}}; }

// The reach of 3 is inclusive and counts per axis: (57, 53) is 3 off the corner (60, 50) both
// ways, about 4.2 in a straight line, and still finds it. The area itself gets no such margin.
TEST(ObjectHandles, APointFindsTheNearestHandleFirstTheStart) {
  struct TCase {
    TPicturePoint At;
    bool OwnArea;
    TObjectHandle Expected;
  } cases[] = {
      {{31, 33}, true, TObjectHandle::Start},       // within reach, inside the area too
      {{12, 18}, true, TObjectHandle::TopLeft},
      {{63, 20}, true, TObjectHandle::TopRight},
      {{10, 50}, true, TObjectHandle::BottomLeft},
      {{57, 53}, true, TObjectHandle::BottomRight},
      {{45, 40}, true, TObjectHandle::Area},
      {{5, 5}, true, TObjectHandle::Nothing},
      {{64, 40}, true, TObjectHandle::Nothing},     // beside the right edge, no corner near
      {{12, 18}, false, TObjectHandle::Nothing},    // the whole scene: the area has no handles
      {{30, 35}, false, TObjectHandle::Start},
  };
  for (const auto& c : cases) {
    TObjectHandles h = Handles();
    h.OwnArea = c.OwnArea;
    EXPECT_EQ(HandleAt(h, c.At, 3), c.Expected) << c.At.X << "," << c.At.Y;
  }
}

TEST(ObjectHandles, DragsMoveTheirHandleWithinThePicture) {
  struct TCase {
    const char* Name;
    TObjectHandle Handle;
    TPicturePoint From, To;
    TRect Area;
    TPicturePoint Start;
  } cases[] = {
      {"start", TObjectHandle::Start, {30, 35}, {40, 30}, {10, 20, 60, 50}, {40, 30}},
      {"start beyond the picture", TObjectHandle::Start, {30, 35}, {130, -20}, {10, 20, 60, 50}, {100, 0}},
      {"bottom-right corner", TObjectHandle::BottomRight, {60, 50}, {70, 55}, {10, 20, 70, 55}, {30, 35}},
      {"top-left past the opposite corner", TObjectHandle::TopLeft, {10, 20}, {80, 70}, {60, 50, 80, 70}, {30, 35}},
      {"top-right to the picture's edge", TObjectHandle::TopRight, {60, 20}, {200, -9}, {10, 0, 100, 50}, {30, 35}},
      {"bottom-left", TObjectHandle::BottomLeft, {10, 50}, {0, 60}, {0, 20, 60, 60}, {30, 35}},
      {"the area, its size kept at the edge", TObjectHandle::Area, {40, 40}, {100, 45}, {50, 25, 100, 55}, {30, 35}},
      {"nothing", TObjectHandle::Nothing, {40, 40}, {90, 45}, {10, 20, 60, 50}, {30, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TObjectHandles out = DragHandle(Handles(), c.Handle, c.From, c.To, 100, 80);
    EXPECT_EQ(out.Area, c.Area) << out.Area.Left << "," << out.Area.Top << "," << out.Area.Right << "," << out.Area.Bottom;
    EXPECT_EQ(out.Start, c.Start) << out.Start.X << "," << out.Start.Y;
    EXPECT_TRUE(out.OwnArea);
  }
}

TEST(ObjectHandles, ReadFromAndWrittenToTheObjectsKeys) {
  test::TempDir dir;
  const auto png = EncodePng(TBitmap32(90, 70, 0xFF336699u));
  test::WriteFile(dir.File("lake.png"), std::string(png.begin(), png.end()));
  test::WriteFile(dir.File("boat.jpg"), [] {
    const auto jpeg = EncodeJpeg(TBitmap32(4, 4, 0xFFFFFFFFu), 90);
    return std::string(jpeg.begin(), jpeg.end());
  }());
  TSceneDocument doc;
  doc.OpenPicture(dir.File("lake.png"));
  doc.AddObject(dir.File("boat.jpg"));

  // Nothing set: the area is the whole picture, the start where the player puts it.
  const TObjectHandles fresh = ObjectHandlesOf(doc, 0);
  EXPECT_FALSE(fresh.OwnArea);
  EXPECT_EQ(fresh.Area, (TRect{0, 0, 90, 70}));
  // The default start is not clamped to the picture, which is only 90 x 70 here.
  EXPECT_EQ(fresh.Start, (TPicturePoint{100, 100}));

  doc.SetObjectValue(0, "MotionAreaType", "1");
  // Counted after the area type is set, so that only the write of the handles adds to it.
  const size_t steps = doc.UndoSteps();
  doc.SetObjectValues(0, HandleValues(Handles()));
  EXPECT_EQ(doc.UndoSteps(), steps + 1) << "one drag, one step";
  EXPECT_EQ(ObjectHandlesOf(doc, 0), Handles());

  // A row of the panel shows the player's default where the key is missing.
  const auto field = [](const char* key) {
    for (const TSceneField& f : kObjectFields)
      if (std::string(f.Key) == key) return f;
    // A key absent from the table ends the test with its name instead of checking some other
    // field.
    throw std::runtime_error(key);
  };
  EXPECT_EQ(ObjectFieldValue(doc, 0, field("Opacity")), 10);
  EXPECT_EQ(ObjectFieldValue(doc, 0, field("TransparentType")), 1) << "a JPEG has no alpha: its corner colour";
  doc.SetObjectValue(0, "Opacity", "4");
  EXPECT_EQ(ObjectFieldValue(doc, 0, field("Opacity")), 4);
}

}  // namespace
}  // namespace lumi
