#pragma once
// The demo's sounds, synthesised: a wind chime and a splash as effects, and a short, calm
// loop as music. All mono 16-bit PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace lumi::demo {

constexpr int kDemoSampleRate = 22050;

std::vector<int16_t> SynthChime();
std::vector<int16_t> SynthSplash();
// A seamless loop: its end runs straight into its beginning.
std::vector<int16_t> SynthMusic();

// The bytes of a canonical 44-byte-header WAV file holding `samples` (mono, 16 bit).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace lumi::demo
