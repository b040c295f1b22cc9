#include <gtest/gtest.h>

#include <zlib.h>

#include "platform/ImageCodecs.hpp"

using namespace lumi;

namespace {
TBitmap32 Gradient(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixel(x, y) = Color32(255, uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128);
  return b;
}
}  // namespace

TEST(ImageCodecs, PngRoundTripKeepsPixelsAndAlphaPlane) {
  TBitmap32 b = Gradient(7, 5);
  b.Pixel(2, 3) = Color32(40, 10, 20, 30);
  auto bytes = EncodePng(b, true);
  TDecodedImage d;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), d));
  ASSERT_TRUE(d.HasAlpha);
  EXPECT_EQ(d.Pixels.Width, 7);
  EXPECT_EQ(d.Alpha[size_t(3 * 7 + 2)], 40);
  EXPECT_EQ(d.Pixels.Pixel(2, 3), Color32(255, 10, 20, 30));  // picture opaque, alpha kept apart
  EXPECT_EQ(d.Pixels.Pixel(6, 4), b.Pixel(6, 4));

  auto rgb = EncodePng(b, false);
  TDecodedImage o;
  ASSERT_TRUE(DecodePng(rgb.data(), rgb.size(), o));
  EXPECT_FALSE(o.HasAlpha);
  EXPECT_TRUE(o.Alpha.empty());
}

TEST(ImageCodecs, JpegRoundTripIsClose) {
  TBitmap32 b = Gradient(32, 16);
  auto bytes = EncodeJpeg(b, 95);
  TBitmap32 d;
  ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), d));
  ASSERT_EQ(d.Width, 32);
  ASSERT_EQ(d.Height, 16);
  EXPECT_EQ(AlphaOf(d.Pixel(5, 5)), 255);
  EXPECT_NEAR(RedOf(d.Pixel(20, 8)), RedOf(b.Pixel(20, 8)), 8);
}

TEST(ImageCodecs, CorruptAndTruncatedInputFailsCleanly) {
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

TEST(ImageCodecs, OversizedPicturesAreRefused) {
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
