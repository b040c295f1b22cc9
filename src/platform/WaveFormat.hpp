#pragma once
// The header of a RIFF WAVE file, checked before a mixer sees it: a sound or music file comes
// from the scene, and a mixer divides by its channel count and block size without asking.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumi {

enum class TWaveCheck {
  NotWave,  // no RIFF WAVE file (MP3, Ogg...): the mixer's own readers judge it
  Valid,    // a format chunk with sound values and a data chunk
  Invalid,  // a WAVE file a mixer must not be given; `error` says why
};

// Walks the chunks of a RIFF WAVE file up to its data chunk. A valid format chunk has 1 to 8
// channels, a rate of 1 Hz to 384 kHz, a non-zero block size, and for PCM and float samples 8 to
// 64 bits a sample with a block size of channels x bytes a sample.
TWaveCheck CheckWaveHeader(const uint8_t* data, size_t size, std::string* error = nullptr);

}  // namespace lumi
