/*
 * Checks the small picture of a scene shown in a host's preview window, first the rendering and
 * then the wait for that window. RenderPreviewPicture turns a scene file into a bitmap of the
 * requested size; PreviewMode polls a foreign window until it is viewable and then puts the
 * picture into it. Both work through a temporary folder, which has to be empty again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/PreviewMode.hpp"
#include "app/PreviewPicture.hpp"
#include "platform/Clock.hpp"
#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"
#include "support/TempDir.hpp"

using namespace lumi;
using namespace lumi::test;

namespace {
// Each channel may be off by up to 39, which leaves room for blending when the picture is scaled.
// The colours told apart here differ by at least 200 in some channel, so they cannot be confused.
bool Near(TColor32 c, int r, int g, int b) {
  return std::abs(RedOf(c) - r) < 40 && std::abs(GreenOf(c) - g) < 40 && std::abs(BlueOf(c) - b) < 40;
}
}  // namespace

TEST(PreviewPicture, BackgroundIsSqueezedIntoTheWholeHostWindow) {
  TempDir home, tmp;
  TSceneSpec sceneSpec;
  // 721 x 495: red left half, blue right half, a green bottom band.
  sceneSpec.Background.SetSize(721, 495, Color32(255, 220, 0, 0));
  for (int y = 0; y < 495; ++y)
    for (int x = 0; x < 721; ++x)
      if (y >= 400) sceneSpec.Background.Pixel(x, y) = Color32(255, 0, 200, 0);
      else if (x >= 361) sceneSpec.Background.Pixel(x, y) = Color32(255, 0, 0, 220);
  const std::string exe = home.File("Forest.scr");
  WriteSceneFile(exe, SceneContainer(sceneSpec));

  TBitmap32 out;
  ASSERT_TRUE(RenderPreviewPicture(exe, 152, 112, out, tmp.Path()));
  ASSERT_EQ(out.Width(), 152);
  ASSERT_EQ(out.Height(), 112);
  EXPECT_TRUE(Near(out.Pixel(2, 2), 220, 0, 0));
  EXPECT_TRUE(Near(out.Pixel(149, 2), 0, 0, 220));
  EXPECT_TRUE(Near(out.Pixel(75, 110), 0, 200, 0));
  // The band starts at 400 / 495 of the height, aspect ratio not kept.
  EXPECT_TRUE(Near(out.Pixel(10, 112 * 400 / 495 - 2), 220, 0, 0));
  // In whole numbers 112 * 400 / 495 is 90, so the two checks look at rows 88 and 92, one on each
  // side of the edge.
  EXPECT_TRUE(Near(out.Pixel(10, 112 * 400 / 495 + 2), 0, 200, 0));
  EXPECT_FALSE(FileExists(tmp.File("~ZRTemp.ZRP")));
  EXPECT_TRUE(FolderEntries(tmp.Path()).empty());
}

// A failed render returns false and leaves both the bitmap and the temporary folder empty, whether
// the container is missing, has no entries or holds a project entry of nine meaningless bytes.
TEST(PreviewPicture, NothingToDrawWithoutAProject) {
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
  } cases[] = {
      {"no container", {}},
      {"header only", WriteSceneContainer({}, TContainerHeader())},
      {"not a project", WriteSceneContainer({{"ZRTemp.zrp", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, TContainerHeader())},
  };
  for (const auto& c : cases) {
    TempDir home, tmp;
    const std::string exe = home.File("Forest.scr");
    WriteSceneFile(exe, c.container);
    TBitmap32 out;
    EXPECT_FALSE(RenderPreviewPicture(exe, 152, 112, out, tmp.Path())) << c.what;
    EXPECT_TRUE(out.Empty()) << c.what;
    EXPECT_TRUE(FolderEntries(tmp.Path()).empty()) << c.what;
  }
}

namespace {
// A host window that shows itself after a number of polls, or never, or goes away.
class TFakeHostWindow final : public IForeignWindow {
 public:
  std::vector<TState> States;  // one per poll; the last one stays
  size_t Polls = 0;
  int Puts = 0;
  TBitmap32 Picture;

  TState State() override {
    // Polls past the end repeat the last state, so {Hidden, Gone} answers Hidden once and Gone
    // from then on. States needs at least one entry before the first poll.
    const TState s = States[std::min(Polls, States.size() - 1)];
    ++Polls;
    return s;
  }
  bool Size(int32_t& w, int32_t& h) override {
    w = 80;
    h = 60;
    // Judged by the last state in the list rather than the current poll, and the size is written
    // even when the result is false.
    return States.back() != TState::Gone;
  }
  void Put(const TBitmap32& frame, int32_t, int32_t, int32_t, int32_t) override {
    ++Puts;
    Picture.Assign(frame);
  }
};

// Clears the global clock on leaving the scope, so that nothing keeps a pointer to a destroyed
// one. Declare it after the clock it installs, because locals are destroyed in reverse order.
struct TClockInstall {
  explicit TClockInstall(IClock* c) { SetClock(c); }
  ~TClockInstall() { SetClock(nullptr); }
};
}  // namespace

// Giving up is a normal end: the result is 0 in all three cases, and only the number of pictures
// put tells them apart.
TEST(PreviewMode, DrawsOnceTheHostShowsItsWindowAndGivesUpOtherwise) {
  using S = IForeignWindow::TState;
  struct Case {
    const char* what;
    std::vector<S> states;
    int puts;
  } cases[] = {
      {"shown after two polls", {S::Hidden, S::Hidden, S::Viewable}, 1},
      {"never shown", {S::Hidden}, 0},
      {"destroyed while waiting", {S::Hidden, S::Gone}, 0},
  };
  TempDir home, tmp;
  TSceneSpec sceneSpec;
  sceneSpec.Background.SetSize(64, 48, Color32(255, 10, 200, 30));
  const std::string exe = home.File("Forest.scr");
  WriteSceneFile(exe, SceneContainer(sceneSpec));
  // PreviewMode is given no temporary folder, so the environment variable points it at tmp, where
  // leftovers can be checked.
  ScopedEnv tmpDir(kTempDirVariable, tmp.Path());
  for (const auto& c : cases) {
    // The start value 1000 is subtracted again below to get the time waited.
    TSimulatedClock clock(1000);
    TClockInstall installed(&clock);
    TFakeHostWindow window;
    window.States = c.states;
    EXPECT_EQ(PreviewMode(exe, window), 0) << c.what;
    EXPECT_EQ(window.Puts, c.puts) << c.what;
    if (c.puts) {
      EXPECT_EQ(window.Picture.Width(), 80);
      EXPECT_TRUE(Near(window.Picture.Pixel(40, 30), 10, 200, 30));
    }
    // It waits no longer than the host may take to show the window.
    EXPECT_LE(clock.TickCount() - 1000, 30000u + 20u) << c.what;
    EXPECT_TRUE(FolderEntries(tmp.Path()).empty()) << c.what;
  }
}
