/*
 * Drives a scene document through opening, painting, editing, undo and redo, saving and failing,
 * on real files in a temporary folder. The fixture opens a 6 x 4 photo, so the tests can state
 * region sizes as exact pixel counts out of 24. Edits are judged by a snapshot of the
 * description's text and the region map: an undo must bring back the earlier snapshot, a redo the
 * later one. The tests also follow the step count and the modified mark, which depend on the
 * position in the history and on the last save.
 */
#include "studio/SceneDocument.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/codecs/PictureEncoding.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 6 x 4 photo: a dark blue lake in the bottom two rows under a grey sky.
TBitmap32 LakePhoto() {
  TBitmap32 photo(6, 4, 0xFF909090);
  // Rows 2 and 3 make 12 lake pixels, half of the photo. The two colours lie far apart, so a small
  // fill tolerance separates them.
  for (int32_t y = 2; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) photo.Pixel(x, y) = 0xFF102060;
  return photo;
}

// Everything an edit may change, to compare states.
struct TSnapshot {
  std::string Ini;
  std::vector<TColor32> Map;
  bool operator==(const TSnapshot&) const = default;
};
// Bytes of added files are not part of the comparison; an added file shows through the name the
// description gives it.
TSnapshot Snap(const TSceneDocument& doc) { return {doc.Description().Ini.Text(), Pixels(doc.RegionMap())}; }

int32_t CountRegion(const TSceneDocument& doc, int32_t region) {
  // The comparison adds 1 for a match and 0 otherwise.
  int32_t n = 0;
  for (int32_t y = 0; y < doc.RegionMap().Height(); ++y)
    for (int32_t x = 0; x < doc.RegionMap().Width(); ++x) n += doc.RegionAt({x, y}) == region;
  return n;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and an
// unedited document.
class SceneDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(Dir.File("Lake.png"), Bytes(EncodePng(LakePhoto())));
    test::WriteFile(Dir.File("boat.png"), Bytes(EncodePng(TBitmap32(2, 2, 0xFFFFFFFF))));
    // A few bytes are enough for the sounds here, as these tests store and copy them without
    // playing them.
    test::WriteFile(Dir.File("chime.wav"), "RIFF chime");
    test::WriteFile(Dir.File("tune.ogg"), "OggS tune");
    Doc.OpenPicture(Dir.File("Lake.png"));
  }
  test::TempDir Dir;
  TSceneDocument Doc;
};

TEST_F(SceneDocument, APhotoOpensAsANewSceneWithoutWater) {
  EXPECT_EQ(Doc.Name(), "Lake");
  EXPECT_FALSE(Doc.Modified());
  EXPECT_FALSE(Doc.CanUndo());
  EXPECT_EQ(Doc.Photo().Width(), 6);
  EXPECT_EQ(Pixels(Doc.Photo()), Pixels(LakePhoto()));
  // All 6 x 4 = 24 pixels belong to region 0, the one without water.
  EXPECT_EQ(CountRegion(Doc, 0), 24);
  // Region 1 has no pixels yet but already carries the settings for new regions, so the first
  // stroke gives moving water.
  const TWaveParam w = Doc.Waves(1), lake = NewRegionWaves();
  EXPECT_EQ(std::tie(w.Amplitude, w.Frequency, w.WaveSpeed, w.Ripple, w.Reflection),
            std::tie(lake.Amplitude, lake.Frequency, lake.WaveSpeed, lake.Ripple, lake.Reflection));
  EXPECT_GT(w.Amplitude, 0);
  EXPECT_EQ(w.Ripple, 1);
  // The photo's bytes are what the scene keeps.
  const auto* kept = Doc.Description().FileBytes(Doc.Value("Scene", "Background"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Bytes(*kept), test::ReadFile(Dir.File("Lake.png")));
}

TEST_F(SceneDocument, AStrokeIsOneStepFromPressToRelease) {
  // The third argument is 0, so the stroke covers just the pixels on its path: (0,0) to (3,0)
  // gives 4 and (3,1) one more, 5 in all.
  Doc.BeginStroke(TBrushTool::Brush, 2, 0, {0, 0});
  Doc.StrokeTo({3, 0});
  Doc.StrokeTo({3, 1});
  Doc.EndStroke();
  EXPECT_EQ(CountRegion(Doc, 2), 5);
  EXPECT_EQ(Doc.RegionAt({3, 1}), 2);
  // The map holds colours, not indices; RegionAt turns a colour back into its region.
  EXPECT_EQ(Doc.RegionMap().Pixel(3, 1), ColourOfRegionIndex(2));
  EXPECT_EQ(Doc.UndoSteps(), 1u);
  EXPECT_TRUE(Doc.Modified());

  // A press and release without a move still acts on the pixel under it: (1,0) leaves region 2, so
  // 5 becomes 4.
  Doc.BeginStroke(TBrushTool::Eraser, 2, 0, {1, 0});
  Doc.EndStroke();
  EXPECT_EQ(CountRegion(Doc, 2), 4);
  Doc.Undo();
  EXPECT_EQ(CountRegion(Doc, 2), 5);
  // The second undo reaches the state as opened, so the document counts as unmodified again
  // although a redo is waiting.
  Doc.Undo();
  EXPECT_EQ(CountRegion(Doc, 0), 24);
  EXPECT_FALSE(Doc.Modified());
  Doc.Redo();
  EXPECT_EQ(CountRegion(Doc, 2), 5);
  // A stroke that changes nothing is no step.
  Doc.BeginStroke(TBrushTool::Brush, 2, 0, {0, 0});
  // Pixel (0,0) is in region 2 since the redo, so the step count stays at the one redone stroke.
  Doc.EndStroke();
  EXPECT_EQ(Doc.UndoSteps(), 1u);
}

TEST_F(SceneDocument, FloodFillTakesTheLakeOfThePhoto) {
  // The fill compares colours of the photo, not of the map: from (2,3) a tolerance of 10 takes the
  // 6 x 2 lake pixels and stops at the grey sky in row 1.
  Doc.FloodFill({2, 3}, 1, 10);
  EXPECT_EQ(CountRegion(Doc, 1), 12);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Doc.RegionAt({x, 1}), 0);
  Doc.FloodFill({2, 3}, 3, 255);  // the whole photo is "similar" at full tolerance
  EXPECT_EQ(CountRegion(Doc, 3), 24);
}

TEST_F(SceneDocument, EveryKindOfEditUndoesAndRedoes) {
  // The Motion values 3 and 5 serve as marks, so that the objects can be told apart after the
  // reordering below.
  Doc.AddObject(Dir.File("boat.png"));
  Doc.SetObjectValue(0, "Motion", "3");
  Doc.AddObject(Dir.File("boat.png"));
  Doc.SetObjectValue(1, "Motion", "5");
  // The cases run in this order on one document and build on each other: removing the sound, the
  // music or the preview picture changes something only because an earlier case set it.
  struct TCase {
    const char* Name;
    // A std::function rather than a plain function pointer, because some of the lambdas capture
    // the fixture to reach its folder.
    std::function<void(TSceneDocument&)> Edit;
  } cases[] = {
      {"title", [](auto& d) { d.SetValue("Scene", "Title", "Evening"); }},
      {"waves", [](auto& d) { auto w = d.Waves(3); w.Amplitude = 11; w.Sway = 1; d.SetWaves(3, w); }},
      {"weather", [](auto& d) { d.SetWeather({1, 400, 7, 0, 0, 8}); }},
      {"sound", [this](auto& d) { d.SetSoundFile(2, Dir.File("chime.wav")); }},
      {"sound delay", [](auto& d) { d.SetValue("Sound0", "MinDelay", "4"); }},
      {"music", [this](auto& d) { d.SetMusicFile(Dir.File("tune.ogg")); }},
      {"add object", [this](auto& d) { d.AddObject(Dir.File("boat.png")); }},
      {"change object", [](auto& d) { d.SetObjectValue(1, "Opacity", "4"); }},
      {"object handles", [](auto& d) { d.SetObjectValues(1, {{"PosLeft", "7"}, {"MoveAreaRectright", "5"}}); }},
      {"remove sound", [](auto& d) { d.ClearSoundFile(2); }},
      {"no music", [](auto& d) { d.ClearMusicFile(); }},
      {"preview picture", [this](auto& d) { d.SetPreviewFile(Dir.File("boat.png")); }},
      {"no preview picture", [](auto& d) { d.ClearPreviewFile(); }},
      {"reorder objects", [](auto& d) { d.MoveObject(1, 0); }},
      {"duplicate object", [](auto& d) { d.DuplicateObject(0); }},
      {"remove object", [](auto& d) { d.RemoveObject(0); }},
      {"brush", [](auto& d) { d.BeginStroke(TBrushTool::Brush, 4, 1, {2, 2}); d.StrokeTo({4, 2}); d.EndStroke(); }},
      {"polygon", [](auto& d) { d.FillPolygon({{0, 0}, {5, 0}, {5, 3}}, 6); }},
      {"fill", [](auto& d) { d.FloodFill({0, 0}, 5, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSnapshot before = Snap(Doc);
    const size_t steps = Doc.UndoSteps();
    c.Edit(Doc);
    const TSnapshot after = Snap(Doc);
    // Without a visible change the undo and redo checks below would pass for an edit that did
    // nothing.
    EXPECT_NE(after, before);
    // One step even where a case makes several calls, as the brush stroke does, or sets two values
    // at once, as the object handles do.
    EXPECT_EQ(Doc.UndoSteps(), steps + 1);
    Doc.Undo();
    EXPECT_EQ(Snap(Doc), before);
    // The redo also leaves the edit in place for the cases that follow.
    Doc.Redo();
    EXPECT_EQ(Snap(Doc), after);
  }
  // The objects' order after the edits above: moved, duplicated, first removed.
  EXPECT_EQ(Doc.ObjectCount(), 3);
  // By Motion the objects go from 3, 5, new to 5, 3, new by the move, to 5, 5, 3, new by the
  // duplicate, and to 5, 3, new by the removal. The copy stands next to its source and carries its
  // Opacity and PosLeft.
  EXPECT_EQ(Doc.ObjectValue(0, "Motion"), "5");
  EXPECT_EQ(Doc.ObjectValue(0, "Opacity"), "4");
  EXPECT_EQ(Doc.ObjectValue(1, "Motion"), "3");
  // The slots before a new sound keep their places; a removed sound leaves its slot's place.
  EXPECT_TRUE(Doc.Description().Ini.SectionExists("Sound1"));
  EXPECT_TRUE(Doc.Description().Ini.SectionExists("Sound2"));
  EXPECT_EQ(Doc.Value("Sound2", "Filename"), "");
  EXPECT_EQ(Doc.Value("Scene", "Music"), "");
  EXPECT_EQ(Doc.Value("Scene", "Preview"), "");
  // A sound is refused as a preview picture.
  EXPECT_THROW(Doc.SetPreviewFile(Dir.File("tune.ogg")), EDocumentError);
  EXPECT_EQ(Doc.ObjectValue(0, "PosLeft"), "7");
}

TEST_F(SceneDocument, HistoryKeepsTheLatest200StepsAndDropsTheRedoBranch) {
  // Each call is a step of its own, even though all of them write the same key.
  for (int i = 1; i <= 250; ++i) Doc.SetValue("Scene", "Title", "t" + std::to_string(i));
  EXPECT_EQ(Doc.UndoSteps(), 200u);
  while (Doc.CanUndo()) Doc.Undo();
  // Of 250 steps the oldest 50 are gone, so undoing the 200 kept ones ends at the title set by
  // step 50, not at the opened scene.
  EXPECT_EQ(Doc.Value("Scene", "Title"), "t50");
  // From t50, 100 redos lead to t150 and leave t151 to t250 ahead.
  for (int i = 0; i < 100; ++i) Doc.Redo();
  EXPECT_EQ(Doc.Value("Scene", "Title"), "t150");
  // An edit made in the middle of the history discards those 100 steps, even though it touches
  // another key.
  Doc.SetValue("Scene", "Description", "new branch");
  EXPECT_FALSE(Doc.CanRedo());
  Doc.Undo();
  EXPECT_EQ(Doc.Value("Scene", "Title"), "t150");
  EXPECT_EQ(Doc.Value("Scene", "Description"), "");
}

TEST_F(SceneDocument, SavedStateIsTheUnmodifiedOne) {
  Doc.SetValue("Scene", "Title", "Evening");
  EXPECT_TRUE(Doc.Modified());
  Doc.SaveTo(Dir.File("saved"));
  EXPECT_FALSE(Doc.Modified());
  // Saving keeps the history. Modified compares the current state with the saved one, so stepping
  // back past the save sets the mark and stepping forward clears it.
  Doc.Undo();
  EXPECT_TRUE(Doc.Modified());
  Doc.Redo();
  EXPECT_FALSE(Doc.Modified());
}

TEST_F(SceneDocument, SaveThenOpenGivesTheSameDocument) {
  Doc.SetValue("Scene", "Title", "Evening");
  Doc.SetValue("Scene", "Description", "two\nlines");  // kept as it is in the folder
  Doc.FloodFill({0, 3}, 1, 10);
  Doc.FillPolygon({{0, 0}, {3, 0}, {3, 2}}, 2);
  Doc.SetSoundFile(0, Dir.File("chime.wav"));
  // Both objects come from the same file, so the second is stored as boat-2.png. Removing the
  // first must not rename it.
  Doc.AddObject(Dir.File("boat.png"));
  Doc.AddObject(Dir.File("boat.png"));
  Doc.RemoveObject(0);
  Doc.SaveTo(Dir.File("saved"));

  TSceneDocument again;
  again.Open(Dir.File("saved/scene.ini"));
  EXPECT_EQ(again.Description().Ini.Text(), Doc.Description().Ini.Text());
  EXPECT_EQ(Pixels(again.RegionMap()), Pixels(Doc.RegionMap()));
  // The title has taken the place of the name that came from the photo's file.
  EXPECT_EQ(again.Name(), "Evening");
  EXPECT_EQ(again.Value("Scene", "Description"), "two\nlines");
  EXPECT_EQ(Pixels(again.Photo()), Pixels(Doc.Photo()));
  EXPECT_FALSE(again.Modified());
  for (const auto& [name, bytes] : again.Description().Files) {
    const auto* mine = Doc.Description().FileBytes(name);
    // The region map's file is left out here because the maps were already compared pixel by
    // pixel.
    if (name != "regions.png") {
      ASSERT_NE(mine, nullptr) << name;
      EXPECT_EQ(*mine, *bytes) << name;
    }
  }
  // Only what the scene names is written: the removed object's picture stayed behind.
  EXPECT_EQ(test::FolderEntries(Dir.File("saved")),
            (std::vector<std::string>{"Lake.png", "boat-2.png", "chime.wav", "description.txt", "regions.png", "scene.ini"}));
}

TEST_F(SceneDocument, OpensEveryKindOfSceneFile) {
  TProjectData p;
  p.Title = "Packed";
  // The project's picture is 3 pixels wide and Lake.png 6, so the width tells which scene was
  // opened.
  p.BackgroundJpeg = EncodeJpeg(TBitmap32(3, 2, 0xFF204080), 90);
  TBitmap32 map(3, 2, 0);
  // One pixel of region 4 shows that the region map came along with the picture.
  map.Pixel(1, 1) = ColourOfRegionIndex(4);
  p.RegionMap = EncodeRunMap(map);
  const auto project = WriteProjectFile(p);
  // The container follows other bytes, as it does behind a real player, so the reader has to find
  // where it begins.
  test::WriteFile(Dir.File("Packed.scr"), "player" + Bytes(WriteSceneContainer({{"ZRTemp.zrp", project}}, {})));
  test::WriteFile(Dir.File("packed.zrp"), Bytes(project));
  test::WriteFile(Dir.File("Photo.jpg"), Bytes(p.BackgroundJpeg));
  struct TCase {
    const char* File;
    const char* Name;
    // Region4 is the expected pixel count of region 4: 1 from the project's map, 0 for plain
    // pictures, which open without regions.
    int32_t Width, Region4;
  } cases[] = {
      {"Packed.scr", "Packed", 3, 1},
      {"packed.zrp", "Packed", 3, 1},
      {"Photo.jpg", "Photo", 3, 0},
      {"Lake.png", "Lake", 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TSceneDocument doc;
    doc.Open(Dir.File(c.File));
    // Packed scenes are named by their title, which is why packed.zrp gives Packed with a capital;
    // pictures are named by their file.
    EXPECT_EQ(doc.Name(), c.Name);
    EXPECT_EQ(doc.Photo().Width(), c.Width);
    EXPECT_EQ(CountRegion(doc, 4), c.Region4);
    EXPECT_FALSE(doc.Modified());
  }
}

TEST_F(SceneDocument, FailuresNameTheFileAndLeaveTheDocumentAsItWas) {
  // These two edits give the failures something to lose: after each case both steps, the changes
  // and the modified mark must still be there.
  Doc.FloodFill({0, 3}, 1, 10);
  Doc.SetValue("Scene", "Title", "Kept");
  // One pixel wider than the limit of 16384 that the message must name.
  TBitmap32 huge(16385, 1, 0xFF000000);
  test::WriteFile(Dir.File("huge.png"), Bytes(EncodePng(huge)));
  TProjectData broken;
  broken.BackgroundJpeg = {0xFF, 0xD8, 0xFF, 0x00};
  // The region map is valid, so the broken picture alone makes the scene fail.
  broken.RegionMap = EmptyRunMap(2, 2);
  test::WriteFile(Dir.File("Broken.scr"), "player" + Bytes(WriteSceneContainer({{"ZRTemp.zrp", WriteProjectFile(broken)}}, {})));
  test::WriteFile(Dir.File("notes.txt"), "no scene");
  // A file standing where SaveTo would need a folder, which makes the path below it impossible to
  // create.
  test::WriteFile(Dir.File("a file"), "in the way");
  // The picture named here does not exist; the error must name gone.jpg, the file to look for, and
  // not scene.ini.
  test::WriteFile(Dir.File("scene.ini"), "[Scene]\nBackground=gone.jpg\n");

  struct TCase {
    const char* Name;
    std::function<void()> Act;
    std::string File, Reason;
  } cases[] = {
      {"picture over the limits", [&] { Doc.Open(Dir.File("huge.png")); }, "huge.png", "16384"},
      {"broken scene", [&] { Doc.Open(Dir.File("Broken.scr")); }, "Broken.scr", "does not decode"},
      {"no scene", [&] { Doc.Open(Dir.File("notes.txt")); }, "notes.txt", "holds no scene"},
      {"missing file", [&] { Doc.Open(Dir.File("missing.png")); }, "missing.png", "cannot read"},
      {"description naming a missing file", [&] { Doc.Open(Dir.File("scene.ini")); }, "gone.jpg", "cannot read"},
      {"unwritable folder", [&] { Doc.SaveTo(Dir.File("a file/saved")); }, "a file/saved", "cannot"},
      {"not a picture", [&] { Doc.AddObject(Dir.File("notes.txt")); }, "notes.txt", "not a GIF, PNG or JPEG"},
  };
  const TSnapshot before = Snap(Doc);
  // All cases act on the same document, so damage done by one would also show in those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Act();
      // Reached only if nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error";
    } catch (const EDocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.File), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
    // An Open that fails halfway must not have replaced any part of the scene already loaded.
    EXPECT_EQ(Snap(Doc), before);
    EXPECT_TRUE(Doc.Modified());
    EXPECT_EQ(Doc.UndoSteps(), 2u);
  }
}

}  // namespace
}  // namespace lumi
