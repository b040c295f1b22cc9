/*
 * Judges a WAVE header by walking its chunks in file order. The walk ends at the data chunk, which
 * counts only if a format chunk was accepted before it; every refusal goes through Bad, which
 * fills in the reason and yields Invalid.
 */
#include "platform/WaveFormat.hpp"

#include <cstring>

namespace lumi {

namespace {
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TWaveCheck Bad(std::string* error, const std::string& why) {
  if (error) *error = "WAV: " + why;
  return TWaveCheck::Invalid;
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
constexpr uint32_t kMaxChannels = 8, kMaxRate = 384000;
}  // namespace

TWaveCheck CheckWaveHeader(const uint8_t* data, size_t size, std::string* error) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return TWaveCheck::NotWave;
  bool haveFormat = false;
  size_t pos = 12;
  // pos never passes size, so the subtraction cannot wrap; 8 bytes are a chunk's name and length.
  while (size - pos >= 8) {
    const uint8_t* chunk = data + pos;
    // Held in 64 bits so that a length near 2^32 cannot wrap the position of the next chunk.
    const uint64_t length = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the stated length and the bytes really present must cover the 16 bytes read below.
      if (length < 16 || size - pos - 8 < 16) return Bad(error, "format chunk cut short");
      const uint8_t* f = chunk + 8;
      const uint16_t tag = Le16(f), channels = Le16(f + 2), align = Le16(f + 12), bits = Le16(f + 14);
      const uint32_t rate = Le32(f + 4);
      if (channels == 0 || channels > kMaxChannels) return Bad(error, std::to_string(channels) + " channels");
      if (rate == 0 || rate > kMaxRate) return Bad(error, "a rate of " + std::to_string(rate) + " Hz");
      if (align == 0) return Bad(error, "a block size of 0");
      // Other format tags are checked only for channels, rate and a non-zero block size. Here 2
      // channels of 16 bits need a block of 2 x 2 = 4 bytes.
      if (tag == kPcm || tag == kFloat || tag == kExtensible) {
        if (bits < 8 || bits > 64 || bits % 8 != 0) return Bad(error, std::to_string(bits) + " bits a sample");
        if (align != channels * (bits / 8))
          return Bad(error, "a block size of " + std::to_string(align) + " for " + std::to_string(channels) +
                                " channels of " + std::to_string(bits) + " bits");
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      return haveFormat ? TWaveCheck::Valid : Bad(error, "data before the format chunk");
    }
    // Chunks are padded to an even length.
    const uint64_t next = uint64_t(pos) + 8 + length + (length & 1);
    // A 5-byte chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26. Past the end, no further
    // chunk can follow.
    if (next > size) break;
    pos = size_t(next);
  }
  return Bad(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace lumi
