// WAVE headers checked before a mixer sees them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/WaveFormat.hpp"

namespace lumi {
namespace {

// Writes the low byte first whatever the host's byte order, as RIFF requires: 44100 (0xAC44) goes
// out as 44 AC.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// The cases below fill this by position, so the order of the fields matters: {1, 1, 8000, 1, 8} is
// tag 1, one channel, 8000 Hz, blocks of 1 byte, 8 bits.
struct TFormat {
  uint16_t Tag = 1, Channels = 2;
  uint32_t Rate = 44100;
  uint16_t Align = 4, Bits = 16;
};

// RIFF WAVE with an odd-sized chunk before the format chunk, then four bytes of data.
std::vector<uint8_t> Wave(const TFormat& f, bool format = true, bool data = true) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  // The RIFF length stays 0 in every case, so the cases expected to be valid also require a check
  // that does not go by it.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "LIST");
  Put32(b, 3);
  // PutTag takes four characters, so the literal's closing zero goes out too. It is the pad byte
  // after the odd length of 3, and puts the next chunk at offset 24.
  PutTag(b, "abc");
  if (format) {
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, f.Tag);
    Put16(b, f.Channels);
    Put32(b, f.Rate);
    Put32(b, f.Rate * f.Align);
    Put16(b, f.Align);
    Put16(b, f.Bits);
  }
  if (data) {
    PutTag(b, "data");
    Put32(b, 4);
    Put32(b, 0);
  }
  return b;
}

TEST(WaveFormat, HeadersAMixerMustNotSeeAreRefused) {
  // With the format chunk at offset 24, its body starts at 32. The cut at 40 bytes below therefore
  // leaves 8 of its 16 bytes.
  const std::vector<uint8_t> whole = Wave({});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    TWaveCheck expected;
    const char* reason;
  } cases[] = {
      {"16-bit stereo PCM", Wave({}), TWaveCheck::Valid, ""},
      {"8-bit mono", Wave({1, 1, 8000, 1, 8}), TWaveCheck::Valid, ""},
      {"IMA ADPCM", Wave({0x11, 1, 22050, 512, 4}), TWaveCheck::Valid, ""},
      {"no channels", Wave({1, 0, 44100, 4, 16}), TWaveCheck::Invalid, "0 channels"},
      {"nine channels", Wave({1, 9, 44100, 18, 16}), TWaveCheck::Invalid, "9 channels"},
      {"rate 0", Wave({1, 2, 0, 4, 16}), TWaveCheck::Invalid, "a rate of 0 Hz"},
      {"block size 0", Wave({0x11, 1, 22050, 0, 4}), TWaveCheck::Invalid, "a block size of 0"},
      {"0 bits", Wave({1, 2, 44100, 4, 0}), TWaveCheck::Invalid, "0 bits a sample"},
      {"block size not of the samples", Wave({1, 2, 44100, 3, 16}), TWaveCheck::Invalid, "a block size of 3"},
      {"no format chunk", Wave({}, false), TWaveCheck::Invalid, "data before the format chunk"},
      {"no data chunk", Wave({}, true, false), TWaveCheck::Invalid, "no data chunk"},
      {"format chunk cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), TWaveCheck::Invalid,
       "format chunk cut short"},
      {"MP3", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TWaveCheck::NotWave, ""},
      {"empty", {}, TWaveCheck::NotWave, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CheckWaveHeader(c.bytes.data(), c.bytes.size(), &error), c.expected) << c.what;
    // An empty reason is found in any text, so the cases without one check the result alone.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // A chunk length that runs past the end of the file ends the walk.
  std::vector<uint8_t> huge = Wave({});
  // Bytes 16 to 19 hold the LIST length. At 0xFFFFFFFF a 32-bit offset would wrap (20 + 0xFFFFFFFF
  // gives 19) instead of passing the end.
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;
  EXPECT_EQ(CheckWaveHeader(huge.data(), huge.size()), TWaveCheck::Invalid);
}

}  // namespace
}  // namespace lumi
