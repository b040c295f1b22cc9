// Still-image objects: loading, the shared images folder, key colours, the PNG alpha plane
// (also mirrored), opacity and stretched drawing.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "objects/ObjectDraw.hpp"
#include "objects/ObjectTestSupport.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "support/TempDir.hpp"

namespace lumi::test {
namespace {

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

class ImgObjectTest : public SimClockTest {
 protected:
  std::string WritePng(const std::string& name, const TBitmap32& bmp, bool alpha) {
    const std::string path = Dir.File(name);
    EXPECT_TRUE(WritePngFile(path, bmp, alpha));
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes, size_t n) {
    const std::string path = Dir.File(name);
    WriteFile(path, std::string(bytes.begin(), bytes.begin() + long(std::min(n, bytes.size()))));
    return path;
  }
  std::unique_ptr<TImgObject> Load(const std::string& path, const std::vector<std::string>& keys = {}) {
    auto obj = std::make_unique<TImgObject>();
    std::vector<std::string> lines = {"ObjType=IMG", "Filename=" + path};
    lines.insert(lines.end(), keys.begin(), keys.end());
    obj->LoadFromText(Section(0, lines));
    StartManual(*obj, Random, SimClock.TickCount(), 100, 100);
    return obj;
  }
  // Draws the object 1:1 at the origin onto a grey target of the picture's size.
  static TBitmap32 DrawAtOrigin(TImgObject& obj, bool flipped, uint8_t alpha = 255) {
    TBitmap32 target(obj.PicWidth, obj.PicHeight, kGrey);
    obj.Draw(target, TObjectView{true, 0, 0, obj.PicWidth, obj.PicHeight, flipped, alpha});
    return target;
  }
  TempDir Dir;
};

TEST_F(ImgObjectTest, PngAlphaPlaneStaysWithItsPixelsWhenFlipped) {
  TBitmap32 pic(3, 1);
  pic.Pixel(0, 0) = 0xFFFF0000;  // red, opaque
  pic.Pixel(1, 0) = 0x8000FF00;  // green, half
  pic.Pixel(2, 0) = 0x000000FF;  // blue, clear
  auto obj = Load(WritePng("a.png", pic, true));
  ASSERT_EQ(obj->PicWidth, 3);
  EXPECT_TRUE(obj->IsPng);
  EXPECT_TRUE(obj->HasAlpha);
  EXPECT_EQ(obj->TransparentType, 0);

  // Over grey 0x80: green at alpha 128 gives r = b = 128 * 127 / 255 = 63, g = (255 * 128 + 128 * 127) / 255 = 191.
  // At opacity 178 the plane is scaled: red 255 * 178 / 255 = 178 gives r = (255 * 178 + 128 * 77) / 255 = 216,
  // g = b = 128 * 77 / 255 = 38; green 128 * 178 / 255 = 89 gives r = b = 128 * 166 / 255 = 83,
  // g = (255 * 89 + 128 * 166) / 255 = 172. The clear pixel leaves grey with alpha 0.
  const TColor32 green128 = 0x803FBF3F, red178 = 0xB2D82626, green89 = 0x5953AC53, clear = 0x00808080;
  struct Case {
    bool Flipped;
    uint8_t Alpha;
    TColor32 Pixels[3];
  };
  const Case cases[] = {
      {false, 255, {kRed, green128, clear}},
      {true, 255, {clear, green128, kRed}},
      {false, 178, {red178, green89, clear}},
      {true, 178, {clear, green89, red178}},
  };
  for (const Case& c : cases) {
    TBitmap32 straight = DrawAtOrigin(*obj, c.Flipped, c.Alpha);
    // Twice as wide, so that the plane must follow the stretched columns too.
    TBitmap32 wide(6, 1, kGrey);
    obj->Draw(wide, TObjectView{true, 0, 0, 6, 1, c.Flipped, c.Alpha});
    for (int32_t x = 0; x < 3; ++x) {
      const TColor32 want = c.Pixels[x];
      EXPECT_EQ(straight.Pixel(x, 0), want) << c.Flipped << " " << int(c.Alpha) << " x=" << x;
      EXPECT_EQ(wide.Pixel(2 * x, 0), want) << c.Flipped << " " << int(c.Alpha) << " x=" << 2 * x;
      EXPECT_EQ(wide.Pixel(2 * x + 1, 0), want) << c.Flipped << " " << int(c.Alpha) << " x=" << 2 * x + 1;
    }
  }
}

TEST_F(ImgObjectTest, KeyColourRules) {
  // Bottom-left pixel blue; red twice.
  TBitmap32 pic(2, 2);
  pic.Pixel(0, 0) = kRed;
  pic.Pixel(1, 0) = kGreen;
  pic.Pixel(0, 1) = kBlue;
  pic.Pixel(1, 1) = kRed;
  struct Case {
    const char* Name;
    bool Alpha;
    std::vector<std::string> Keys;
    std::vector<bool> Drawn;  // (0,0), (1,0), (0,1), (1,1)
  };
  const Case cases[] = {
      {"plain.png", false, {}, {true, true, true, true}},  // type 0 without alpha plane: opaque
      {"t1.png", false, {"TransparentType=1"}, {true, true, false, true}},
      {"t1a.png", true, {"TransparentType=1"}, {true, true, false, true}},
      {"t2.png", false, {"TransparentType=2", "TransparentColor=255"}, {false, true, true, false}},
      {"t2sys.png", false, {"TransparentType=2", "TransparentColor=-2147483643"}, {true, true, true, true}},
      {"off.png", false, {"TransparentType=1", "Transparent=0"}, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    auto obj = Load(WritePng(c.Name, pic, c.Alpha), c.Keys);
    ASSERT_EQ(obj->PicWidth, 2) << c.Name;
    TBitmap32 t = DrawAtOrigin(*obj, false);
    const int xy[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      const TColor32 got = t.Pixel(xy[i][0], xy[i][1]);
      EXPECT_EQ(got == kGrey, !c.Drawn[size_t(i)]) << c.Name << " pixel " << i << " " << std::hex << got;
    }
  }
}

TEST_F(ImgObjectTest, JpegWithDefaultKeysDropsItsBottomLeftColour) {
  TBitmap32 pic(16, 16, 0xFF2040A0);
  auto obj = Load(WriteBytes("solid.jpg", EncodeJpeg(pic), SIZE_MAX));
  EXPECT_EQ(obj->TransparentType, 1);
  EXPECT_FALSE(obj->IsPng);
  ASSERT_EQ(obj->PicWidth, 16);
  EXPECT_EQ(obj->KeyColor, obj->Picture.Pixel(0, 15));
  TBitmap32 t = DrawAtOrigin(*obj, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (obj->Picture.Pixel(x, y) == obj->KeyColor) {
        EXPECT_EQ(t.Pixel(x, y), kGrey);
      }
    }
}

TEST_F(ImgObjectTest, OpacitySetsMasterAlphaOfBothPictures) {
  auto obj = Load(WritePng("o.png", TBitmap32(4, 4, kRed), false), {"Opacity=7"});
  EXPECT_EQ(obj->Picture.MasterAlpha, 178);
  EXPECT_EQ(obj->MirrorPicture.MasterAlpha, 178);
  EXPECT_EQ(obj->View().Alpha, 178);
  EXPECT_TRUE(obj->View().Displayed);
}

TEST_F(ImgObjectTest, MissingFileIsTakenFromTheSharedImagesFolder) {
  lumi::test::ScopedEnv dataHome(lumi::test::kDataDirVariable, Dir.Path());
  const char sep = lumi::test::kSystemSeparator;
  const std::string folder = Dir.Path() + "Calderwick" + sep + "Common" + sep + "images" + sep;
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(WritePngFile(folder + "bird.png", TBitmap32(5, 3, kRed)));

  auto found = Load("C:\\Scenes\\Forest\\bird.png");
  EXPECT_EQ(found->PicWidth, 5);
  EXPECT_EQ(found->FileName, folder + "bird.png");
  EXPECT_TRUE(found->View().Displayed);

  auto missing = Load("C:\\Scenes\\Forest\\nest.png");
  EXPECT_EQ(missing->PicWidth, 0);
  EXPECT_FALSE(missing->View().Displayed);

  auto sneaky = Load("..");
  EXPECT_EQ(sneaky->PicWidth, 0);
}

TEST_F(ImgObjectTest, BrokenAndOversizedPicturesStayInvisible) {
  TBitmap32 pic(24, 24, kGreen);
  pic.Pixel(3, 3) = kRed;
  const std::vector<std::vector<uint8_t>> files = {EncodePng(pic, true), EncodeJpeg(pic),
                                                   [] {
                                                     std::string g = MakeGif(8, 8, {0xFF0000, 0x00FF00},
                                                                             {SolidFrame(0, 0, 8, 8, 1)});
                                                     return std::vector<uint8_t>(g.begin(), g.end());
                                                   }()};
  const char* names[] = {"cut.png", "cut.jpg", "cut.gif"};
  for (size_t k = 0; k < files.size(); ++k) {
    const size_t full = files[k].size();
    for (size_t n : {size_t(0), size_t(5), size_t(20), full / 2, full - 3}) {
      auto obj = Load(WriteBytes(names[k], files[k], n));
      // Whatever a decoder makes of a cut file, the object's picture is consistent.
      EXPECT_EQ(size_t(obj->PicWidth) * size_t(obj->PicHeight),
                size_t(obj->Picture.Width()) * size_t(obj->Picture.Height()))
          << names[k] << " " << n;
      TBitmap32 t(30, 30, kGrey);
      obj->Draw(t, obj->View());
    }
  }
  auto wide = Load(WritePng("wide.png", TBitmap32(20000, 1, kRed), false));
  EXPECT_EQ(wide->PicWidth, 0);
  EXPECT_FALSE(wide->View().Displayed);
}

TEST_F(ImgObjectTest, StretchAndClip) {
  TBitmap32 pic(2, 2);
  pic.Pixel(0, 0) = kRed;
  pic.Pixel(1, 0) = kGreen;
  pic.Pixel(0, 1) = kBlue;
  pic.Pixel(1, 1) = 0xFFFFFFFF;
  auto obj = Load(WritePng("s.png", pic, false));
  TBitmap32 big(4, 4, kGrey);
  obj->Draw(big, TObjectView{true, 0, 0, 4, 4, false, 255});
  EXPECT_EQ(big.Pixel(1, 1), kRed);
  EXPECT_EQ(big.Pixel(2, 1), kGreen);
  EXPECT_EQ(big.Pixel(1, 2), kBlue);
  EXPECT_EQ(big.Pixel(3, 3), 0xFFFFFFFFu);

  TBitmap32 small(2, 2, kGrey);
  obj->Draw(small, TObjectView{true, -2, -2, 2, 2, false, 255});  // only the bottom-right quarter lands
  EXPECT_EQ(small.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(small.Pixel(1, 1), 0xFFFFFFFFu);
  TBitmap32 off(2, 2, kGrey);
  obj->Draw(off, TObjectView{true, 5, 5, 9, 9, false, 255});
  obj->Draw(off, TObjectView{true, 1, 1, 1, 3, false, 255});  // empty rectangle
  EXPECT_EQ(off.Pixel(1, 1), kGrey);
}

TEST(ImgObjectColor, WindowsColourValues) {
  EXPECT_EQ(WindowsColorToColor32(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(WindowsColorToColor32(0x123456), 0xFF563412u);
  EXPECT_EQ(WindowsColorToColor32(int32_t(0x80000005)), 0xFFFFFFFFu);  // window background
  EXPECT_EQ(WindowsColorToColor32(int32_t(0x80000008)), 0xFF000000u);  // window text
  EXPECT_EQ(FindColorIndex({0xFF000000, 0xFFFF0000, 0xFFFF0000}, 0x0000FF), 1);
  EXPECT_EQ(FindColorIndex({0xFF000000}, 0x00FF00), -1);
}
}  // namespace
}  // namespace lumi::test

namespace lumi {
namespace {

// The blend of object pixels against the rule it implements, for every pair of channel values
// and every alpha, each channel with its own values.
TEST(ImgObjectBlend, EveryChannelIsTheWeightedMeanRoundedDown) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t f = 0; f < 256; ++f)
      for (uint32_t b = 0; b < 256; ++b) {
        const TColor32 F = 0x12000000u | (f << 16) | (((f * 7) & 0xFF) << 8) | (255 - f);
        const TColor32 B = 0x34000000u | (((b * 3) & 0xFF) << 16) | (b << 8) | (b ^ 0x5A);
        auto mean = [&](int shift) {
          const uint32_t x = (F >> shift) & 0xFF, y = (B >> shift) & 0xFF;
          return ((x * a + y * (255 - a)) / 255) << shift;
        };
        const TColor32 expected = (a << 24) | mean(16) | mean(8) | mean(0);
        ASSERT_EQ(BlendOver(F, B, a), expected) << a << " " << f << " " << b;
      }
}

// A whole row blended at once: the same pixels as BlendOver one by one with alpha * master / 255,
// for every alpha and master, over rows whose length leaves a tail after the groups of pixels.
TEST(ImgObjectBlend, ARowIsBlendedPixelForPixel) {
  std::vector<TColor32> f(263), b(263);
  std::vector<uint8_t> alpha(263);
  uint32_t seed = 17;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (uint32_t master = 0; master < 256; ++master)
    for (int round = 0; round < 4; ++round) {
      for (size_t i = 0; i < f.size(); ++i) {
        f[i] = next();
        b[i] = next();
        alpha[i] = uint8_t(round == 0 ? i : next() >> 24);  // every alpha, then random ones
      }
      std::vector<TColor32> row = b;
      const int32_t n = int32_t(f.size()) - round;
      BlendRowOver(f.data(), alpha.data(), master, row.data(), n);
      for (int32_t i = 0; i < int32_t(f.size()); ++i) {
        const TColor32 expected = i < n ? BlendOver(f[size_t(i)], b[size_t(i)], alpha[size_t(i)] * master / 255) : b[size_t(i)];
        ASSERT_EQ(row[size_t(i)], expected) << master << " " << i;
      }
    }
}
}  // namespace
}  // namespace lumi

namespace lumi::test {
namespace {

// A scene decodes its objects' pictures once; each play runs clones that carry the decoded
// pictures, so a play started after the files are gone still shows them, GIF frames included.
TEST_F(ImgObjectTest, ClonesOfDecodedObjectsPlayWithoutTheirFiles) {
  TBitmap32 pic(4, 2, kBlue);
  const std::string png = WritePng("still.png", pic, false);
  const std::string gif = Dir.File("anim.gif");
  WriteFile(gif, MakeGif(2, 2, {0xFF0000, 0x00FF00}, {SolidFrame(0, 0, 2, 2, 0, 3), SolidFrame(0, 0, 2, 2, 1, 3)}, 0));
  TAnimObjects loaded;
  loaded.LoadFromText(Section(0, {"ObjType=IMG", "Filename=" + png}) + Section(1, {"ObjType=GIF", "Filename=" + gif}));
  loaded.DecodePictures();
  std::remove(png.c_str());
  std::remove(gif.c_str());
  for (int play = 0; play < 2; ++play) {
    TAnimObjects played;
    played.CopyFrom(loaded);
    ASSERT_EQ(played.Items.size(), 2u);
    for (auto& obj : played.Items) StartManual(*obj, Random, SimClock.TickCount(), 100, 100);
    EXPECT_EQ(played.Items[0]->PicWidth, 4) << play;
    EXPECT_EQ(played.Items[0]->Picture.Pixel(3, 1), kBlue) << play;
    auto& anim = static_cast<TGifObject&>(*played.Items[1]);
    ASSERT_TRUE(anim.Painting) << play;
    EXPECT_EQ(anim.Picture.Pixel(0, 0), kRed) << play;
    anim.AdvanceTiming(SimClock.TickCount() + 36);  // 3 units of 12 ms: the second frame
    anim.SyncPicture();
    EXPECT_EQ(anim.Picture.Pixel(0, 0), kGreen) << play;
  }
  // The loaded objects never played: each play's clone starts from frame 0.
  EXPECT_FALSE(static_cast<TGifObject&>(*loaded.Items[1]).Painting);
}

}  // namespace
}  // namespace lumi::test
