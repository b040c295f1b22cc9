#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <tuple>

#include "platform/Drawing.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/codecs/StillDecoders.hpp"

using namespace lumi;
// Each format's own refusals are tested on its decoder; everything else goes through the entry.
using codecs::DecodeBmp;
using codecs::DecodeJpeg;
using codecs::DecodePng;

namespace {
TBitmap32 Gradient(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(255, uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128);
  return b;
}
}  // namespace

TEST(PictureCodecs, PngRoundTripKeepsPixelsAndAlphaPlane) {
  TBitmap32 b = Gradient(7, 5);
  b.Pixel(2, 3) = Color32(40, 10, 20, 30);
  TPictureResult r = DecodePicture(EncodePng(b, true));
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r.Format, TImageFormat::Png);
  const TDecodedImage& d = r.Image();
  ASSERT_TRUE(d.HasAlpha);
  EXPECT_EQ(d.Pixels.Width(), 7);
  EXPECT_EQ(d.Alpha[size_t(3 * 7 + 2)], 40);
  EXPECT_EQ(d.Pixels.Pixel(2, 3), Color32(255, 10, 20, 30));  // picture opaque, alpha kept apart
  EXPECT_EQ(d.Pixels.Pixel(6, 4), b.Pixel(6, 4));

  TPictureResult o = DecodePicture(EncodePng(b, false));
  ASSERT_TRUE(o) << o.Error();
  EXPECT_FALSE(o.Image().HasAlpha);
  EXPECT_TRUE(o.Image().Alpha.empty());
}

// A view of a window's memory (rows further apart than the picture is wide) encodes to the same
// bytes as a picture of its own with the same pixels, in every encoder and effort.
TEST(PictureCodecs, AViewEncodesLikeAPictureOfItsOwn) {
  const TBitmap32 own = Gradient(9, 6);
  constexpr int32_t kPitch = 13;
  std::vector<TColor32> memory(size_t(kPitch) * 6, 0x12345678u);
  TBitmap32 view = TBitmap32::ViewOf(memory.data(), 9, 6, kPitch);
  CopyRect(view, 0, 0, own, 0, 0, 9, 6);
  ASSERT_TRUE(view.IsView());
  for (const bool alpha : {false, true})
    for (const TPngEffort effort : {TPngEffort::Small, TPngEffort::Fast}) {
      const std::vector<uint8_t> bytes = EncodePng(view, alpha, effort);
      EXPECT_FALSE(bytes.empty()) << alpha;
      EXPECT_EQ(bytes, EncodePng(own, alpha, effort)) << alpha;
    }
  EXPECT_EQ(EncodeJpeg(view), EncodeJpeg(own));
}

TEST(PictureCodecs, JpegRoundTripIsClose) {
  TBitmap32 b = Gradient(32, 16);
  TPictureResult r = DecodePicture(EncodeJpeg(b, 95));
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r.Format, TImageFormat::Jpeg);
  const TBitmap32& d = r.Image().Pixels;
  ASSERT_EQ(d.Width(), 32);
  ASSERT_EQ(d.Height(), 16);
  EXPECT_FALSE(r.Image().HasAlpha);
  EXPECT_EQ(AlphaOf(d.Pixel(5, 5)), 255);
  EXPECT_NEAR(RedOf(d.Pixel(20, 8)), RedOf(b.Pixel(20, 8)), 8);
}

// The entry tells the format by the bytes alone and carries either the picture or the decoder's
// own words.
TEST(PictureCodecs, OneEntryTellsTheFormatAndCarriesPictureOrError) {
  // A BMP of 2 x 1 pixels, 24 bits, rows padded to 4 bytes.
  std::vector<uint8_t> bmp(54 + 8, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 2;
  bmp[22] = 1;
  bmp[26] = 1;
  bmp[28] = 24;
  bmp[54] = 30, bmp[55] = 20, bmp[56] = 10;  // blue, green, red
  TPictureResult r = DecodePicture(bmp);
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r.Format, TImageFormat::Bmp);
  EXPECT_EQ(r.Image().Pixels.Pixel(0, 0), Color32(255, 10, 20, 30));
  EXPECT_EQ(r.Error(), "");

  TGifData gif;
  gif.Width = gif.Height = 1;
  gif.GlobalColors = {Color32(255, 1, 2, 3), Color32(255, 4, 5, 6)};
  TGifFrame frame;
  frame.Width = frame.Height = 1;
  frame.Indices = {0};
  gif.Frames = {frame};
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    TImageFormat format;
    std::string message;  // the whole message, or its start when it ends in ": "
  } refused[] = {
      {"nothing", {}, TImageFormat::Unknown, "not a JPEG, PNG or BMP picture"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, TImageFormat::Unknown, "not a JPEG, PNG or BMP picture"},
      {"a GIF", EncodeGif(gif), TImageFormat::Gif, "GIF: an animation, not a still picture"},
      {"a cut PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, TImageFormat::Png, "PNG: "},
      {"a BMP without pixels", {bmp.begin(), bmp.begin() + 56}, TImageFormat::Bmp, "BMP: truncated pixels"},
      {"a JPEG without a body", {0xFF, 0xD8, 0xFF, 0x00, 1, 2}, TImageFormat::Jpeg, "JPEG: "},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const TPictureResult f = DecodePicture(c.bytes);
    EXPECT_FALSE(f);
    EXPECT_EQ(f.Format, c.format);
    if (c.message.ends_with(": "))
      EXPECT_TRUE(f.Error().starts_with(c.message) && f.Error().size() > c.message.size()) << f.Error();
    else
      EXPECT_EQ(f.Error(), c.message);
  }
}

TEST(PictureCodecs, CorruptAndTruncatedInputFailsCleanly) {
  TBitmap32 b = Gradient(16, 16);
  auto jpg = EncodeJpeg(b);
  auto png = EncodePng(b, true);
  TBitmap32 out;
  TDecodedImage pout;
  for (size_t cut : {size_t(0), size_t(2), size_t(20), jpg.size() / 2}) {
    // A cut JPEG may decode partially (libjpeg pads) but must never crash or fail to return.
    (void)DecodeJpeg(jpg.data(), cut, out);
  }
  EXPECT_FALSE(DecodeJpeg(nullptr, 0, out));
  for (size_t cut : {size_t(0), size_t(8), size_t(30), png.size() / 2}) EXPECT_FALSE(DecodePng(png.data(), cut, pout));
  std::vector<uint8_t> bmp = {'B', 'M', 1, 2, 3};
  EXPECT_FALSE(DecodeBmp(bmp.data(), bmp.size(), out));
}

TEST(PictureCodecs, OversizedPicturesAreRefused) {
  // A PNG header claiming 20000 x 10 pixels: refused before any pixel is allocated.
  TBitmap32 small = Gradient(4, 4);
  auto png = EncodePng(small, false);
  // IHDR width sits at offset 16, big-endian.
  png[16] = 0;
  png[17] = 0;
  png[18] = 0x4E;
  png[19] = 0x20;
  uLong crc = crc32(0, png.data() + 12, 17);  // chunk type + IHDR data, so only the size is wrong
  png[29] = uint8_t(crc >> 24);
  png[30] = uint8_t(crc >> 16);
  png[31] = uint8_t(crc >> 8);
  png[32] = uint8_t(crc);
  TDecodedImage d;
  EXPECT_FALSE(DecodePng(png.data(), png.size(), d));
  EXPECT_TRUE(PictureSizeAllowed(16384, 3906));
  EXPECT_FALSE(PictureSizeAllowed(16385, 1));
  EXPECT_FALSE(PictureSizeAllowed(10000, 10000));
}

// What the GIF encoder writes, the decoder reads back as it was: tables, control bytes, placement
// and loop count.
TEST(PictureCodecs, GifRoundTripKeepsTheModel) {
  TGifData gif;
  gif.Width = 6;
  gif.Height = 4;
  gif.BackgroundIndex = 1;
  gif.LoopCount = 3;
  gif.GlobalColors = {Color32(255, 10, 20, 30), Color32(255, 200, 100, 0), Color32(255, 0, 0, 255)};
  TGifFrame whole;
  whole.Width = 6;
  whole.Height = 4;
  for (uint8_t i = 0; i < 24; ++i) whole.Indices.push_back(i % 3);
  whole.HasControl = true;
  whole.SetDisposal(2);
  whole.SetTransparentFlag(true);
  whole.TransparentIndex = 2;
  whole.Delay = 300;
  TGifFrame patch;  // placed inside the screen, with its own table and no control extension
  patch.Left = 2;
  patch.Top = 1;
  patch.Width = 3;
  patch.Height = 2;
  patch.Indices = {1, 0, 1, 0, 1, 0};
  patch.LocalColors = {Color32(255, 1, 2, 3), Color32(255, 4, 5, 6)};
  // The last frame, after one with a table of its own, goes back to the global table (and the
  // encoder keeps no copy of the patch's table behind).
  gif.Frames = {whole, patch, whole};

  const std::vector<uint8_t> bytes = EncodeGif(gif);
  TGifData back;
  ASSERT_TRUE(DecodeGif(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.Width, 6);
  EXPECT_EQ(back.Height, 4);
  EXPECT_EQ(back.BackgroundIndex, 1);
  EXPECT_EQ(back.LoopCount, 3);
  // Padded to a power of two with black.
  EXPECT_EQ(back.GlobalColors, (std::vector<TColor32>{gif.GlobalColors[0], gif.GlobalColors[1], gif.GlobalColors[2],
                                                      Color32(255, 0, 0, 0)}));
  ASSERT_EQ(back.Frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TGifFrame& want = gif.Frames[i];
    const TGifFrame& got = back.Frames[i];
    EXPECT_EQ(std::tie(got.Left, got.Top, got.Width, got.Height),
              std::tie(want.Left, want.Top, want.Width, want.Height));
    EXPECT_EQ(got.Indices, want.Indices);
    EXPECT_EQ(got.LocalColors, want.LocalColors);
    EXPECT_EQ(got.HasControl, want.HasControl);
    EXPECT_EQ(got.ControlFlags, want.ControlFlags);
    EXPECT_EQ(got.Delay, want.Delay);
    EXPECT_EQ(got.TransparentIndex, want.TransparentIndex);
  }

  TGifData tooManyColours = gif;
  tooManyColours.GlobalColors.resize(257);
  EXPECT_TRUE(EncodeGif(tooManyColours).empty());
  TGifData shortFrame = gif;
  shortFrame.Frames[1].Indices.pop_back();
  EXPECT_TRUE(EncodeGif(shortFrame).empty());
}

// Decoding failures reach the user (inspect, the load error of a project) in these words, whichever
// file of the decoders they come from.
TEST(PictureCodecs, FailuresAreReportedInTheirOwnWords) {
  const std::vector<uint8_t> gifHeader = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0};
  std::vector<uint8_t> gifEmpty = gifHeader;
  gifEmpty.push_back(0x3B);  // trailer right after the screen
  // A frame of 4096 x 4096 pixels declared in a file of a few dozen bytes.
  std::vector<uint8_t> gifClaim = {'G', 'I', 'F', '8', '9', 'a', 0, 16, 0, 16, 0, 0, 0,
                                   0x2C, 0, 0, 0, 0, 0, 16, 0, 16, 0, 2, 2, 0x4C, 1, 0, 0x3B};
  std::vector<uint8_t> gifNoScreen = gifHeader;
  gifNoScreen[6] = gifNoScreen[8] = 0;
  gifNoScreen.push_back(0x3B);
  std::vector<uint8_t> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;  // header size
  bmp[18] = bmp[22] = 2;  // 2 x 2
  bmp[28] = 16;  // bits per pixel
  std::vector<uint8_t> bmpCut = bmp;
  bmpCut[28] = 24;
  bmpCut[10] = 54;  // pixels start behind the header, but there are none
  std::vector<uint8_t> bmpLowest = bmpCut;  // top-down rows, height -2^31: no positive height
  bmpLowest[22] = 0;
  bmpLowest[25] = 0x80;
  std::vector<uint8_t> jpegClaim = EncodeJpeg(Gradient(8, 8), 50);  // 3072 x 8192 in a few hundred bytes
  for (size_t i = 2; i + 8 < jpegClaim.size(); ++i)
    if (jpegClaim[i] == 0xFF && jpegClaim[i + 1] == 0xC0) {  // start of frame: height, then width
      jpegClaim[i + 5] = 0x20, jpegClaim[i + 6] = 0x00, jpegClaim[i + 7] = 0x0C, jpegClaim[i + 8] = 0x00;
      break;
    }
  const std::vector<uint8_t> png = EncodePng(Gradient(4, 4));

  struct Case {
    const char* what;
    TImageFormat format;
    std::vector<uint8_t> bytes;
    std::string message;  // the whole message, or its start when it ends in ": "
  };
  const Case cases[] = {
      {"empty JPEG", TImageFormat::Jpeg, {}, "empty JPEG picture"},
      {"JPEG with nothing behind its marker", TImageFormat::Jpeg, {0xFF, 0xD8, 0xFF, 0x00, 1, 2}, "JPEG: "},
#ifndef _WIN32  // the Linux decoders' own early refusals; WIC reads such files to their end
      {"JPEG claiming far more pixels than its bytes hold", TImageFormat::Jpeg, jpegClaim,
       "JPEG: the data ends long before the picture"},
#endif
      {"PNG cut after its signature", TImageFormat::Png, {png.begin(), png.begin() + 8}, "PNG: "},
      {"BMP shorter than its header", TImageFormat::Bmp, {'B', 'M', 1, 2, 3}, "BMP: bad header"},
      {"BMP of 16 bits per pixel", TImageFormat::Bmp, bmp, "BMP: unsupported depth"},
      {"BMP without pixels", TImageFormat::Bmp, bmpCut, "BMP: truncated pixels"},
      {"BMP of height -2^31", TImageFormat::Bmp, bmpLowest, "BMP: unsupported size or compression"},
      {"not a GIF", TImageFormat::Gif, {'G', 'I', 'F', '0'}, "not a GIF file"},
      {"GIF screen of 0 x 0", TImageFormat::Gif, gifNoScreen, "GIF screen size out of range"},
      {"GIF without frames", TImageFormat::Gif, gifEmpty, "GIF without frames"},
#ifndef _WIN32
      {"GIF frame beyond what its file holds", TImageFormat::Gif, gifClaim, "GIF frame larger than the file could hold"},
#endif
      {"GIF cut after its screen", TImageFormat::Gif, gifHeader, "GIF data broken before the first frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    TBitmap32 bmpOut;
    TDecodedImage image;
    TGifData gif;
    const uint8_t* d = c.bytes.data();
    const size_t n = c.bytes.size();
    bool ok = true;
    switch (c.format) {
      case TImageFormat::Jpeg: ok = DecodeJpeg(d, n, bmpOut, &error); break;
      case TImageFormat::Png: ok = DecodePng(d, n, image, &error); break;
      case TImageFormat::Bmp: ok = DecodeBmp(d, n, bmpOut, &error); break;
      case TImageFormat::Gif: ok = DecodeGif(d, n, gif, &error); break;
      default: FAIL();
    }
    EXPECT_FALSE(ok);
    if (c.message.ends_with(": ")) {
      EXPECT_TRUE(error.starts_with(c.message) && error.size() > c.message.size()) << error;
    } else {
      EXPECT_EQ(error, c.message);
    }
  }
}
