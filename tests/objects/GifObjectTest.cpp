// GIF objects: frame timing by "AnimSpeed", disposal, looping, the transparency rewrites of
// loading, limits and broken files. Played deterministically by TObjectDriver.
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/GifPlayer.hpp"
#include "objects/ObjectTestSupport.hpp"
#include "objects/ObjectDriver.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

// Builds small GIFs in memory, plays them on a simulated clock and compares single pixels of the
// result. Start writes the file, loads it through an object list as a scene section, prepares the
// object and starts a new driver at the same tick. PixelAfter then advances the clock, lets the
// driver catch up, syncs the picture and reads one pixel, so successive calls add up. The delay
// and decoder tests call their functions directly, without a clock. The last fixture runs five
// objects through the whole cycle of advance, sync, view and draw and compares complete runs.
constexpr TColor32 kKey = 0x00FFFF00;
constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
// Entry 3 is yellow, the same red, green and blue as kKey; KeyColourAndYellowAreNotDrawn depends
// on that.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

class GifObjectTest : public SimClockTest {
 protected:
  // One GIF object, started over a 100 x 100 scene with a driver of its own.
  TGifObject& Start(const std::string& gif, const std::vector<std::string>& keys = {}) {
    // A new name for each call keeps a test that starts several GIFs from loading an earlier file.
    const std::string path = Dir.File("anim" + std::to_string(++Files) + ".gif");
    WriteFile(path, gif);
    std::vector<std::string> lines = {"ObjType=GIF", "Filename=" + path};
    lines.insert(lines.end(), keys.begin(), keys.end());
    List.LoadFromText(Section(0, lines));
    // One item is expected after every load, so a load replaces the object before it. Finish with
    // the reference from one Start before calling the next.
    EXPECT_EQ(List.Items.size(), 1u);
    StartManual(*List.Items[0], Random, SimClock.TickCount(), 100, 100);
    // Tests may call Start again after the clock has moved on; a new driver measures from the
    // current tick and owes nothing from the run before.
    Driver = std::make_unique<TObjectDriver>();
    Driver->Start(SimClock.TickCount());
    // The cast relies on the ObjType=GIF line written above.
    return static_cast<TGifObject&>(*List.Items[0]);
  }
  TColor32 PixelAfter(TGifObject& obj, uint32_t ms, int x = 0, int y = 0) {
    // The time is relative to the previous call, so 115 followed by 5 reaches 120 ms.
    SimClock.Advance(ms);
    Driver->AdvanceTo(List, SimClock.TickCount(), 0);
    // The driver only advances the object; the picture has to be synced before a pixel is read.
    obj.SyncPicture();
    // A broken GIF may leave a picture without this pixel; the 0 returned then differs from kKey,
    // which has colour bits.
    return obj.Picture.Contains(x, y) ? obj.Picture.Pixel(x, y) : 0;
  }
  TempDir Dir;
  TAnimObjects List;
  std::unique_ptr<TObjectDriver> Driver;
  int Files = 0;
};

// Each frame covers the whole picture, so one pixel tells which frame is showing. The final 0
// makes the GIF loop without end.
std::string ThreeColours(int delay) {
  return MakeGif(4, 4, kPalette,
                 {SolidFrame(0, 0, 4, 4, 0, delay), SolidFrame(0, 0, 4, 4, 1, delay), SolidFrame(0, 0, 4, 4, 2, delay)},
                 0);
}

TEST_F(GifObjectTest, SpeedTenPlaysDelayTenAtOneFramePer120Ms) {
  TGifObject& obj = Start(ThreeColours(10));
  EXPECT_EQ(obj.PicWidth, 4);
  EXPECT_EQ(obj.Picture.Pixel(0, 0), kRed);  // first frame drawn at once
  EXPECT_EQ(PixelAfter(obj, 115), kRed);
  EXPECT_EQ(PixelAfter(obj, 5), kGreen);
  EXPECT_EQ(PixelAfter(obj, 115), kGreen);
  EXPECT_EQ(PixelAfter(obj, 5), kBlue);
  EXPECT_EQ(PixelAfter(obj, 120), kRed);
}

TEST_F(GifObjectTest, SpeedTwentyPlaysAtOneFramePer20Ms) {
  // Speed 20 means 600 percent, so the 120 ms of a delay of 10 shrink to 20 ms.
  TGifObject& obj = Start(ThreeColours(10), {"AnimSpeed=20"});
  EXPECT_EQ(obj.SpeedPercent(), 600);
  EXPECT_EQ(PixelAfter(obj, 19), kRed);
  EXPECT_EQ(PixelAfter(obj, 1), kGreen);
  EXPECT_EQ(PixelAfter(obj, 20), kBlue);
  // Many frames due at once are all played through: 62 frames on from blue is green.
  EXPECT_EQ(PixelAfter(obj, 62 * 20), kGreen);
}

TEST_F(GifObjectTest, SpeedZeroStandsStill) {
  // At 0 percent there is no finite frame time, so no frame may ever fall due.
  TGifObject& obj = Start(ThreeColours(10), {"AnimSpeed=0"});
  EXPECT_EQ(PixelAfter(obj, 10000), kRed);
}

TEST_F(GifObjectTest, SpeedPercentFromAnimSpeed) {
  // Up to 10 each step is worth 10 percent, above that 50: speed 11 gives 150 and 27 gives 100 +
  // 17 * 50 = 950. From 28 on the result is held at 1000, and zero or less gives 0.
  const std::pair<int, int> cases[] = {{1, 10}, {10, 100}, {11, 150}, {20, 600}, {27, 950},
                                       {28, 1000}, {200, 1000}, {0, 0}, {-3, 0}};
  for (auto [speed, percent] : cases) {
    TGifObject obj;
    obj.AnimSpeed = speed;
    EXPECT_EQ(obj.SpeedPercent(), percent) << speed;
  }
}

TEST(GifObjectDelay, UnitsOfTwelveMilliseconds) {
  // A frame without control data or with delay 0 counts as delay 10, and delays below 3 are raised
  // to 3, that is 36000 microseconds. The minimum applies before the speed: delay 10 at 1000
  // percent still comes down to 12000.
  const std::tuple<bool, int, int, int64_t> cases[] = {
      {true, 10, 100, 120000}, {true, 0, 100, 120000}, {false, 50, 100, 120000}, {true, 1, 100, 36000},
      {true, 3, 100, 36000},   {true, 25, 50, 600000}, {true, 10, 1000, 12000}};
  for (auto [control, delay, percent, micros] : cases) {
    TGifFrame f;
    f.HasControl = control;
    f.Delay = uint16_t(delay);
    EXPECT_EQ(GifFrameDelayMicros(f, percent), micros) << delay << " at " << percent;
  }
}

TEST_F(GifObjectTest, DisposalMethods) {
  // Red background frame, then blue at (1,1) with the disposal under test, then green at (2,2).
  const std::pair<int, TColor32> cases[] = {{0, kBlue}, {1, kBlue}, {2, kKey}, {3, kRed}};
  for (auto [disposal, expected] : cases) {
    // The green frame does not touch (1,1), so what shows there after the second 120 ms comes from
    // the disposal of the blue frame alone.
    TGifObject& obj = Start(MakeGif(3, 3, kPalette,
                                    {SolidFrame(0, 0, 3, 3, 0), SolidFrame(1, 1, 1, 1, 2, 10, disposal),
                                     SolidFrame(2, 2, 1, 1, 1)}));
    EXPECT_EQ(PixelAfter(obj, 120, 1, 1), kBlue) << disposal;
    EXPECT_EQ(PixelAfter(obj, 120, 1, 1), expected) << disposal;
    EXPECT_EQ(obj.Picture.Pixel(2, 2), kGreen);
    // No looping extension: the last frame stays.
    EXPECT_EQ(PixelAfter(obj, 60000, 1, 1), expected) << disposal;
    EXPECT_EQ(obj.Picture.Pixel(2, 2), kGreen);
  }
}

TEST_F(GifObjectTest, FramesBesideTheScreenAreDisposedOfWithoutTouchingIt) {
  // Red over the whole screen, then frames right of and below the 3 x 3 screen that are restored
  // to the background or to what was under them, then green at (2,2); played twice.
  for (const int disposal : {2, 3}) {
    TGifObject& obj = Start(MakeGif(3, 3, kPalette,
                                    {SolidFrame(0, 0, 3, 3, 0), SolidFrame(61, 1, 8, 2, 2, 10, disposal),
                                     SolidFrame(1, 40, 2, 9, 2, 10, disposal), SolidFrame(2, 2, 1, 1, 1)},
                                    0));
    // After 360 ms the green frame shows and both outside frames have been disposed of; 120 ms
    // more bring back the red frame, the state from which the next round starts.
    for (int loop = 0; loop < 2; ++loop) {
      EXPECT_EQ(PixelAfter(obj, 120 * 3, 1, 1), kRed) << disposal;
      EXPECT_EQ(obj.Picture.Pixel(2, 2), kGreen) << disposal;
      EXPECT_EQ(PixelAfter(obj, 120, 0, 0), kRed) << disposal;
    }
  }
}

TEST_F(GifObjectTest, RefreshFrameRestoresEveryFrameToBackground) {
  // The frames themselves ask for no clearing: in LoopCountDecidesHowOftenItPlays the same red
  // pixel is still there beside the blue one. Here RefreshFrame removes it.
  TGifObject& obj = Start(MakeGif(3, 3, kPalette, {SolidFrame(0, 0, 1, 1, 0), SolidFrame(1, 1, 1, 1, 2)}, 0),
                          {"RefreshFrame=1"});
  EXPECT_EQ(PixelAfter(obj, 120, 1, 1), kBlue);
  EXPECT_EQ(obj.Picture.Pixel(0, 0), kKey);
}

TEST_F(GifObjectTest, LoopCountDecidesHowOftenItPlays) {
  // Frame 0 paints (0,0) red, frame 1 paints (1,1) blue; a new loop starts on a clear picture.
  const auto frames = std::vector<GifFrameSpec>{SolidFrame(0, 0, 1, 1, 0), SolidFrame(1, 1, 1, 1, 2)};
  struct Case {
    int Loop;
    TColor32 At240, At10080;
  };
  // -1 plays once and stops on blue, 0 repeats without end, and 1 plays twice. A loop takes 240
  // ms, so at 10080 ms the endless GIF has finished 42 loops and is back on frame 0, while the one
  // played twice has stopped on blue.
  const Case cases[] = {{-1, kBlue, kBlue}, {0, kKey, kKey}, {1, kKey, kBlue}};
  for (const auto& c : cases) {
    TGifObject& obj = Start(MakeGif(2, 2, kPalette, frames, c.Loop));
    EXPECT_EQ(obj.Picture.Pixel(1, 1), kKey);
    EXPECT_EQ(PixelAfter(obj, 120, 1, 1), kBlue) << c.Loop;
    EXPECT_EQ(PixelAfter(obj, 120, 1, 1), c.At240) << c.Loop;
    EXPECT_EQ(obj.Picture.Pixel(0, 0), kRed);
    EXPECT_EQ(PixelAfter(obj, 10080 - 240, 1, 1), c.At10080) << c.Loop;
  }
}

TEST_F(GifObjectTest, TransparencyRewrites) {
  // Row 0: red, green; row 1: blue, red. The GIF itself makes green (index 1) transparent.
  GifFrameSpec f;
  f.Width = f.Height = 2;
  f.Indices = {0, 1, 2, 0};
  f.TransparentIndex = 1;
  const std::string gif = MakeGif(2, 2, kPalette, {f});
  struct Case {
    std::vector<std::string> Keys;
    TColor32 Red, Green, Blue;
  };
  // A choice of transparent colour in the keys replaces the one in the GIF, so green is drawn
  // again. TransparentColor holds red in its lowest byte, which is why 255 removes red and not
  // blue.
  const Case cases[] = {
      {{}, kRed, kKey, kBlue},
      {{"Transparent=0"}, kRed, kGreen, kBlue},
      {{"TransparentType=1"}, kRed, kGreen, kKey},  // bottom-left is blue
      {{"TransparentType=2", "TransparentColor=255"}, kKey, kGreen, kBlue},
      {{"TransparentType=2", "TransparentColor=1193046"}, kRed, kGreen, kBlue},  // not in the table
  };
  for (const auto& c : cases) {
    TGifObject& obj = Start(gif, c.Keys);
    EXPECT_EQ(obj.Picture.Pixel(0, 0), c.Red);
    EXPECT_EQ(obj.Picture.Pixel(1, 0), c.Green);
    EXPECT_EQ(obj.Picture.Pixel(0, 1), c.Blue);
  }
}

TEST_F(GifObjectTest, KeyColourAndYellowAreNotDrawn) {
  GifFrameSpec f;
  f.Width = 3;
  f.Height = 1;
  f.Indices = {0, 3, 1};  // red, yellow, green (transparent)
  f.TransparentIndex = 1;
  // Yellow is opaque in the GIF but has the key's colour, so it is left out of the drawing just
  // like the transparent green.
  TGifObject& obj = Start(MakeGif(3, 1, kPalette, {f}));
  TBitmap32 t(3, 1, 0xFF808080);
  obj.Draw(t, TObjectView{true, 0, 0, 3, 1, false, 255});
  EXPECT_EQ(t.Pixel(0, 0), kRed);
  EXPECT_EQ(t.Pixel(1, 0), 0xFF808080u);
  EXPECT_EQ(t.Pixel(2, 0), 0xFF808080u);
  TBitmap32 m(3, 1, 0xFF808080);
  // The flag before the alpha mirrors the picture: red moves from x = 0 to x = 2, and the
  // transparent pixel lands on x = 0, where the grey stays.
  obj.Draw(m, TObjectView{true, 0, 0, 3, 1, true, 255});
  EXPECT_EQ(m.Pixel(2, 0), kRed);
  EXPECT_EQ(m.Pixel(0, 0), 0xFF808080u);
}

TEST_F(GifObjectTest, OversizedAndBrokenGifsStayInvisible) {
  TGifObject& wide = Start(MakeGif(20000, 1, kPalette, {SolidFrame(0, 0, 1, 1, 0)}));
  EXPECT_EQ(wide.PicWidth, 0);
  EXPECT_FALSE(wide.View().Displayed);

  // A frame larger than the screen is clipped when drawn.
  TGifObject& big = Start(MakeGif(2, 2, kPalette, {SolidFrame(0, 0, 9, 9, 2)}));
  EXPECT_EQ(big.Picture.Pixel(1, 1), kBlue);

  const std::string two = ThreeColours(10);
  // Cuts the file at every seventh length, starting with an empty one. Whether a cut file yields
  // frames or nothing, the recorded size has to match the picture.
  for (size_t n = 0; n < two.size(); n += 7) {
    TGifObject& obj = Start(two.substr(0, n));
    EXPECT_EQ(size_t(obj.PicWidth) * size_t(obj.PicHeight), size_t(obj.Picture.Width()) * size_t(obj.Picture.Height()))
        << n;
    // The pixel does not matter here; the call makes whatever was loaded play on for a second.
    PixelAfter(obj, 1000);
  }
}

TEST(GifObjectDecode, CutAfterAFrameKeepsTheCompleteFrames) {
  const std::string gif = ThreeColours(10);
  TGifData whole;
  ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size(), whole));
  EXPECT_EQ(whole.Frames.size(), 3u);
  EXPECT_EQ(whole.LoopCount, 0);
  TGifData cut;
  // Without its last 8 bytes the third frame is incomplete. Decoding still succeeds with the two
  // before it, while 30 bytes hold no complete frame and make it fail.
  ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size() - 8, cut));
  EXPECT_EQ(cut.Frames.size(), 2u);
  TGifData none;
  EXPECT_FALSE(DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), 30, none));
}

}  // namespace
}  // namespace lumi::test

namespace lumi::test {
namespace {

// Same seed and same simulated clock: the same frames, byte for byte.
class AnimObjectsDriverTest : public ::testing::Test {
 protected:
  // Clock, random source and object list are created anew for each call, so a run depends on
  // nothing but the file and the seed.
  std::vector<TColor32> Play(const std::string& gifPath, uint64_t seed) {
    TSimulatedClock clock(5000);
    TRandom random(seed);
    std::vector<TColor32> frames;
    {
      TAnimObjects list;
      std::string text;
      const int motions[] = {1, 2, 5, 7, 9};
      for (int i = 0; i < 5; ++i)
        text += Section(i, {"ObjType=GIF", "Filename=" + gifPath, "Motion=" + std::to_string(motions[i]),
                            "MotionSpeed=60", "PosLeftType=4", "PosTopType=4", "DirFlip=1", "AppearEffect=1",
                            "AnimSpeed=15"});
      list.LoadFromText(text);
      // The five objects draw from one random source in list order, so changing that order changes
      // their numbers.
      for (auto& obj : list.Items) StartManual(*obj, random, clock.TickCount(), 160, 120);
      TObjectDriver driver;
      driver.Start(clock.TickCount());
      TBitmap32 frame(160, 120);
      for (int f = 0; f < 40; ++f) {
        clock.Advance(32);
        driver.AdvanceTo(list, clock.TickCount(), 0);
        // The objects move, so the last frame has to be wiped before they are drawn again.
        frame.Clear(0xFF000000);
        for (auto& obj : list.Items) {
          obj->SyncPicture();
          const TObjectView v = obj->View();
          if (v.Displayed) obj->Draw(frame, v);
        }
        frame.ForEachPixel([&](TColor32 p) { frames.push_back(p); });
      }
    }
    return frames;
  }
};

TEST_F(AnimObjectsDriverTest, SameSeedSameFrames) {
  TempDir dir;
  const std::string path = dir.File("s.gif");
  WriteFile(path, MakeGif(12, 8, kPalette,
                          {SolidFrame(0, 0, 12, 8, 0), SolidFrame(2, 2, 6, 4, 2, 5, 2), SolidFrame(0, 0, 4, 4, 1)}, 0));
  const auto a = Play(path, 42);
  const auto b = Play(path, 42);
  // A second seed shows that the random numbers do reach the pixels; otherwise the first
  // comparison would hold for any seed.
  const auto c = Play(path, 43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(std::count(a.begin(), a.end(), 0xFF000000u), std::ptrdiff_t(a.size()));  // something was drawn
}

}  // namespace
}  // namespace lumi::test
