/*
 * Describes the editable wave settings as a table, so that a panel can be built and updated by
 * looping over rows. Each row reads and writes its field through a pair of functions on int32_t,
 * which hides that flags are stored as uint8_t.
 */
#pragma once
// The wave settings a region's panel shows: one row per field with its label and range. Whole
// numbers are sliders; the flags (range 0..1) are check boxes.
#include <array>
#include <cstdint>

#include "scene/uCommonConst.hpp"

namespace lumi {

// Set does not clamp to Min and Max; keeping to the range is up to the caller.
struct TWaveField {
  const char* Label;
  int32_t Min, Max;
  int32_t (*Get)(const TWaveParam&);
  void (*Set)(TWaveParam&, int32_t);
  bool IsFlag() const { return Min == 0 && Max == 1; }
};

// The size must match the number of rows: with a larger one the extra entries would have null
// labels and functions. The lambdas capture nothing, which lets them convert to plain function
// pointers.
inline constexpr std::array<TWaveField, 10> kWaveFields{{
    {"Amplitude (pixels)", 0, 40, [](const TWaveParam& w) { return w.Amplitude; }, [](TWaveParam& w, int32_t v) { w.Amplitude = v; }},
    {"Frequency", 1, 100, [](const TWaveParam& w) { return w.Frequency; }, [](TWaveParam& w, int32_t v) { w.Frequency = v; }},
    {"Wave speed", 0, 90, [](const TWaveParam& w) { return w.WaveSpeed; }, [](TWaveParam& w, int32_t v) { w.WaveSpeed = v; }},
    {"Wave type", 0, 5, [](const TWaveParam& w) { return w.WaveType; }, [](TWaveParam& w, int32_t v) { w.WaveType = v; }},
    {"Cycle (degrees)", 1, 720, [](const TWaveParam& w) { return w.Cycle; }, [](TWaveParam& w, int32_t v) { w.Cycle = v; }},
    {"Jitter (pixels)", 0, 20, [](const TWaveParam& w) { return w.Jitter; }, [](TWaveParam& w, int32_t v) { w.Jitter = v; }},
    {"Sway", 0, 1, [](const TWaveParam& w) { return int32_t(w.Sway); }, [](TWaveParam& w, int32_t v) { w.Sway = uint8_t(v != 0); }},
    {"Ripple", 0, 1, [](const TWaveParam& w) { return int32_t(w.Ripple); }, [](TWaveParam& w, int32_t v) { w.Ripple = uint8_t(v != 0); }},
    {"Perspective", 0, 1, [](const TWaveParam& w) { return int32_t(w.Perspective); }, [](TWaveParam& w, int32_t v) { w.Perspective = uint8_t(v != 0); }},
    {"Reflection", 0, 1, [](const TWaveParam& w) { return int32_t(w.Reflection); }, [](TWaveParam& w, int32_t v) { w.Reflection = uint8_t(v != 0); }},
}};

}  // namespace lumi
