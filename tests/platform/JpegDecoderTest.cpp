// The libjpeg decoder on pictures the program's own encoder never makes: CMYK and YCCK inks,
// progressive scripts with many scans.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/PictureDecoding.hpp"
#include "platform/ResourceLimits.hpp"
#include "platform/codecs/StillDecoders.hpp"

using namespace lumi;
using codecs::DecodeJpeg;

namespace {
// A JPEG written directly through libjpeg, for kinds the program's own encoder never makes:
// `components` samples a pixel in `space`, stored as `store` with the given scan script (none:
// baseline), with or without an Adobe marker.
std::vector<uint8_t> LibJpeg(int w, int h, int components, J_COLOR_SPACE space, J_COLOR_SPACE store,
                             const std::vector<uint8_t>& samples, const std::vector<jpeg_scan_info>& scans = {},
                             bool adobe = true) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, store);
  c.write_Adobe_marker = adobe ? TRUE : FALSE;
  jpeg_set_quality(&c, 100, TRUE);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (!scans.empty()) {
    c.scan_info = scans.data();
    c.num_scans = int(scans.size());
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(c.next_scanline) * size_t(w * components));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

int Near(uint8_t a, int b) { return std::abs(int(a) - b) <= 3; }
}  // namespace

TEST(PictureCodecs, CmykJpegsDecodeToColours) {
  // An orange (200, 100, 50) as four inks C 55, M 155, Y 205, K 0: Adobe pictures store them
  // inverted (as Photoshop writes them), others plainly.
  const std::vector<uint8_t> inverted = {200, 100, 50, 255}, plain = {55, 155, 205, 0};
  const struct {
    const char* what;
    J_COLOR_SPACE store;
    bool adobe;
    std::vector<uint8_t> inks;
  } cases[] = {{"Adobe CMYK", JCS_CMYK, true, inverted},
               {"Adobe YCCK", JCS_YCCK, true, inverted},
               {"plain CMYK", JCS_CMYK, false, plain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> samples;
    for (int i = 0; i < 16 * 8; ++i) samples.insert(samples.end(), c.inks.begin(), c.inks.end());
    auto bytes = LibJpeg(16, 8, 4, JCS_CMYK, c.store, samples, {}, c.adobe);
    TBitmap32 b;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), b, &error)) << error;
    ASSERT_EQ(b.Width(), 16);
    const TColor32 p = b.Pixel(5, 3);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_TRUE(Near(uint8_t(p >> 16), 200) && Near(uint8_t(p >> 8), 100) && Near(uint8_t(p), 50)) << std::hex << p;
  }
}

TEST(PictureCodecs, JpegScansAreLimited) {
  // A grey progressive picture: the DC coefficient in 11 steps of successive approximation, then
  // each AC coefficient in a band of its own, in `acSteps` steps.
  auto script = [](int acSteps) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 10});
    for (int al = 9; al >= 0; --al) scans.push_back({1, {0}, 0, 0, al + 1, al});
    for (int k = 1; k < 64; ++k) {
      scans.push_back({1, {0}, k, k, 0, acSteps - 1});
      for (int al = acSteps - 2; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
    }
    return scans;
  };
  std::vector<uint8_t> grey(8 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 4);
  const struct {
    int acSteps;
    size_t scans;
    bool decodes;
  } cases[] = {{1, 74, true}, {2, 137, false}};
  for (const auto& c : cases) {
    const auto scans = script(c.acSteps);
    ASSERT_EQ(scans.size(), c.scans);
    auto bytes = LibJpeg(8, 8, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, grey, scans);
    TBitmap32 b;
    std::string error;
    EXPECT_EQ(DecodeJpeg(bytes.data(), bytes.size(), b, &error), c.decodes) << c.scans;
    if (c.decodes) {
      EXPECT_TRUE(Near(uint8_t(b.Pixel(3, 2)), (2 * 8 + 3) * 4)) << std::hex << b.Pixel(3, 2);
    } else {
      EXPECT_NE(error.find("over the limit of " + std::to_string(limits::kMaxJpegScans) + " scans"), std::string::npos)
          << error;
    }
  }
}
