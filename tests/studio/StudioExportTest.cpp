// Export onto the real player of this build, packed in process as lumiscape-tool packs.
#include <gtest/gtest.h>

#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"
#include "scene/uProjectExtractor.hpp"
#include "studio/SceneExport.hpp"
#include "studio/ScenePacking.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

// Finds the built player once per test and keeps a painted, unsaved scene ready to export.
// Temporary files are sent to a folder the tests can inspect.
class StudioExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateFolder(Temp));
    TBitmap32 photo(64, 48, 0xFF406080u);
    const auto png = EncodePng(photo);
    ASSERT_TRUE(WriteFileBytes(Dir.File("Cove.png"), png.data(), png.size()));
    Doc.Open(Dir.File("Cove.png"));
    // The stroke leaves the document modified, which the first test needs to show that an export
    // does not count as a save.
    Doc.BeginStroke(TBrushTool::Brush, 1, 6, {10, 30});
    Doc.StrokeTo({50, 30});
    Doc.EndStroke();
    // The second path is empty because these tests use the Linux player alone.
    Programs = FindExportPrograms(BUILD_ROOT "/", "", [](const std::string& p) { return FileExists(p); });
  }
  // The private temporary folders go when the export ends.
  void ExpectNoTemporaryLeft() { EXPECT_TRUE(ListFolder(Temp).empty()) << ListFolder(Temp).front().Name; }

  test::TempDir Dir;
  std::string Temp = Dir.File("tmp");
  test::ScopedEnv TmpDir{test::kTempDirVariable, Temp};
  TSceneDocument Doc;
  TExportPrograms Programs;
};

TEST_F(StudioExport, PacksTheSceneInMemoryOntoThePlayerWithoutMarkingItSaved) {
  const std::string out = Dir.File("Cove.scr");
  ExportScene(Doc, Programs.LinuxPlayer, out);
  int64_t offset = 0;
  int32_t count = 0;
  // Asserted first, as a plain copy of the player would pass the byte comparison below.
  ASSERT_TRUE(FindResourceBlock(out, offset, count)) << "a container appended to the player";
  auto player = ReadFileBytes(Programs.LinuxPlayer);
  auto packed = ReadFileBytes(out);
  ASSERT_TRUE(player && packed);
  // The packed file must begin with the player's own bytes, unchanged.
  EXPECT_TRUE(std::equal(player->begin(), player->end(), packed->begin()));
  EXPECT_TRUE(Doc.Modified()) << "an export is no save";
  ExpectNoTemporaryLeft();
}

// The export packs what Save writes, byte for byte as `lumiscape-tool pack` packs the saved folder.
TEST_F(StudioExport, TheExportIsWhatPackMakesOfTheSavedScene) {
  // Two folders allow the same file name for both results; the output's name goes into the packed
  // data, so different names would make the bytes differ.
  ASSERT_TRUE(CreateFolder(Dir.File("exported")) && CreateFolder(Dir.File("saved")));
  const std::string exported = Dir.File("exported/Cove.scr"), packed = Dir.File("saved/Cove.scr");
  ExportScene(Doc, Programs.LinuxPlayer, exported);
  Doc.SaveTo(Dir.File("saved/scene"));
  PackScene(TSceneSource::FromFile(Dir.File("saved/scene/scene.ini")), packed, TPackTarget{Programs.LinuxPlayer});
  const auto a = ReadFileBytes(exported), b = ReadFileBytes(packed);
  ASSERT_TRUE(a && b);
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the contents of
  // both files.
  EXPECT_TRUE(*a == *b) << a->size() << " bytes exported, " << b->size() << " packed";
}

TEST_F(StudioExport, FailuresSayWhyAndLeaveNothingBehind) {
  const std::string out = Dir.File("Cove.scr");
  // This output already carries a scene, and the second case below uses it as its player.
  ExportScene(Doc, Programs.LinuxPlayer, out);
  struct TCase {
    // Expected is a part of the message: the missing player's path, pack's own words, or the
    // output's name.
    std::string Player, Out, Expected;
  } cases[] = {
      {Dir.File("none"), Dir.File("a.scr"), Dir.File("none")},
      {out, Dir.File("b.scr"), "already carries a scene"},  // pack's own message
      {Programs.LinuxPlayer, Dir.File("no/such/folder/c.scr"), "c.scr"},
  };
  for (const auto& c : cases) {
    try {
      ExportScene(Doc, c.Player, c.Out);
      ADD_FAILURE() << "no error for " << c.Player << " -> " << c.Out;
    } catch (const EDocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
    }
    // A failed export must not leave a partly written file at the output path.
    EXPECT_FALSE(FileExists(c.Out));
  }
  ExpectNoTemporaryLeft();
}

}  // namespace
}  // namespace lumi
