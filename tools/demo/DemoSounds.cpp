#include "demo/DemoSounds.hpp"

#include <algorithm>
#include <cmath>

#include "demo/DemoMath.hpp"

namespace lumi::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kDemoSampleRate;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Scales the mix so that its loudest sample reaches `peak` of full scale.
std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak) {
  double top = 1e-9;
  for (double v : mix) top = std::max(top, std::fabs(v));
  std::vector<int16_t> pcm(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::lround(mix[i] / top * peak * 32767.0));
  return pcm;
}

// Adds `fn(t)` for t from 0 to `seconds` starting at `start` seconds; with `wrap` the part
// beyond the end continues at the beginning (for loops).
template <typename F>
void AddVoice(std::vector<double>& mix, double start, double seconds, bool wrap, F fn) {
  const auto first = int64_t(std::lround(start * kRate));
  const auto count = int64_t(seconds * kRate);
  const auto n = int64_t(mix.size());
  for (int64_t i = 0; i < count; ++i) {
    int64_t at = first + i;
    if (wrap) at %= n;
    if (at < 0 || at >= n) continue;
    mix[size_t(at)] += fn(double(i) / kRate);
  }
}

// A struck metal rod: inharmonic partials that die away at different rates.
double ChimeTone(double hz, double t) {
  static const double kRatio[] = {1.0, 2.756, 5.404, 8.933};
  static const double kAmp[] = {1.0, 0.45, 0.2, 0.08};
  static const double kDecay[] = {1.5, 0.55, 0.22, 0.1};
  double v = 0;
  for (int p = 0; p < 4; ++p) {
    if (hz * kRatio[p] > 0.45 * kRate) break;  // above what the sample rate can carry: it would alias
    v += kAmp[p] * std::exp(-t / kDecay[p]) * std::sin(2 * kPi * hz * kRatio[p] * t);
  }
  return v * std::min(1.0, t / 0.002);
}

// Lets a one-shot sound die away over its last `seconds` instead of stopping with a click.
void FadeOut(std::vector<double>& mix, double seconds) {
  const auto n = std::min(mix.size(), size_t(seconds * kRate));
  for (size_t i = 0; i < n; ++i) mix[mix.size() - 1 - i] *= double(i) / double(n);
}

}  // namespace

std::vector<int16_t> SynthChime() {
  std::vector<double> mix(size_t(3.0 * kRate), 0.0);
  // A few rods of a pentatonic chime touched one after another by the wind.
  const int notes[] = {84, 88, 91, 86, 93};
  const double at[] = {0.0, 0.11, 0.26, 0.43, 0.62};
  const double gain[] = {1.0, 0.8, 0.7, 0.55, 0.4};
  for (int i = 0; i < 5; ++i) {
    const double hz = NoteHz(notes[i]);
    AddVoice(mix, at[i], 2.4, false, [&](double t) { return gain[i] * ChimeTone(hz, t); });
  }
  FadeOut(mix, 0.4);
  return ToPcm(mix, 0.7);
}

std::vector<int16_t> SynthSplash() {
  std::vector<double> mix(size_t(1.3 * kRate), 0.0);
  TDemoRandom rnd(77);
  // The splash: noise through a resonant band-pass that sinks as the water settles.
  double low = 0, band = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    const double t = double(i) / kRate;
    const double hz = 600 + 2600 * std::exp(-t / 0.12);
    const double f = 2 * std::sin(kPi * hz / kRate);
    const double noise = rnd.Unit() * 2 - 1;
    const double high = noise - low - 0.5 * band;
    band += f * high;
    low += f * band;
    const double env = std::min(1.0, t / 0.006) * (std::exp(-t / 0.16) + 0.25 * std::exp(-t / 0.5));
    mix[i] += band * env * 0.5;
  }
  // The plop of the first drop and a few droplets falling back: short rising chirps.
  auto drop = [&](double start, double hz, double gain, double len) {
    AddVoice(mix, start, len * 4, false, [&](double t) {
      const double sweep = hz * (1 + 1.8 * t / len);
      return gain * std::sin(2 * kPi * sweep * t) * std::exp(-t / len) * std::min(1.0, t / 0.002);
    });
  };
  drop(0.0, 320, 0.9, 0.05);
  for (int i = 0; i < 6; ++i) drop(0.18 + rnd.Range(0, 0.7), rnd.Range(900, 1800), rnd.Range(0.15, 0.35), 0.018);
  FadeOut(mix, 0.15);
  return ToPcm(mix, 0.75);
}

std::vector<int16_t> SynthMusic() {
  // 16 beats at 90 beats a minute: four bars of a slow I - vi - IV - V in D major.
  constexpr double kBeat = 60.0 / 90.0;
  constexpr int kBeats = 16;
  std::vector<double> mix(size_t(std::lround(kBeat * kBeats * kRate)), 0.0);
  const int chords[4][4] = {{50, 54, 57, 61}, {47, 50, 54, 57}, {43, 47, 50, 54}, {45, 50, 52, 57}};
  const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 3, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const double start = bar * 4 * kBeat;
    // Pad: two slightly detuned sines per chord tone, swelling in and fading into the next bar.
    for (int v = 0; v < 4; ++v) {
      const double hz = NoteHz(chords[bar][v] + 12);
      AddVoice(mix, start, 4 * kBeat + 1.2, true, [&](double t) {
        const double env = SmoothStep(0, 0.7, t) * (1 - SmoothStep(4 * kBeat - 0.2, 4 * kBeat + 1.2, t));
        const double tone = std::sin(2 * kPi * hz * t) + std::sin(2 * kPi * hz * 1.003 * t) +
                            0.25 * std::sin(2 * kPi * hz * 2.001 * t);
        return 0.09 * env * tone;
      });
    }
    // Bass on the first and third beat.
    for (int b : {0, 2}) {
      const double hz = NoteHz(chords[bar][0] - 12);
      AddVoice(mix, start + b * kBeat, 2.5, true, [&](double t) {
        return 0.32 * std::min(1.0, t / 0.02) * std::exp(-t / 0.9) * std::sin(2 * kPi * hz * t);
      });
    }
    // Plucked arpeggio in eighth notes, two octaves up, softer on the off-beats.
    for (int n = 0; n < 8; ++n) {
      const double hz = NoteHz(chords[bar][arpeggio[n]] + 24);
      const double gain = n % 2 ? 0.13 : 0.19;
      AddVoice(mix, start + n * kBeat / 2, 1.6, true, [&](double t) {
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.42);
        return gain * env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) + 0.08 * std::sin(6 * kPi * hz * t));
      });
    }
  }
  // An echo a dotted eighth behind, run twice round the loop so its tail also wraps.
  const auto delay = size_t(std::lround(kBeat * 0.75 * kRate));
  std::vector<double> wet = mix;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < wet.size(); ++i) wet[i] = mix[i] + 0.33 * wet[(i + wet.size() - delay) % wet.size()];
  }
  return ToPcm(wet, 0.6);
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  const auto dataBytes = uint32_t(samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(uint32_t(sampleRate));
  put32(uint32_t(sampleRate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (int16_t s : samples) put16(uint16_t(s));
  return out;
}

}  // namespace lumi::demo
