#pragma once
// The rows of the weather, sound and object panels: each value of the description a widget
// edits, with its label, its range and how it is shown (a slider, a check box, or a choice whose
// entries are the values from Min on). Like kWaveFields, the window builds its widgets from these.
#include <array>
#include <cstdint>

#include "scene/uCommonConst.hpp"

namespace lumi {

enum class TFieldWidget : uint8_t { Slider, Check, Choice };

struct TSceneField {
  const char* Key;
  const char* Label;
  TFieldWidget Widget;
  int32_t Min, Max;
  int32_t Default;             // the value the player takes when the key is missing
  const char* Choices = "";    // for a choice: its entries, '|' between them, for Min, Min + 1, ...
};

inline constexpr std::array<TSceneField, 6> kWeatherFields{{
    {"Kind", "Weather", TFieldWidget::Choice, 0, 2, 0, "None|Snow|Rain"},
    {"Amount", "Flakes or drops", TFieldWidget::Slider, 0, 2000, 0},
    {"FallSpeed", "Fall speed", TFieldWidget::Slider, 0, 20, 0},
    {"Angle", "Angle of the rain (degrees)", TFieldWidget::Slider, 0, 180, 0},
    {"DropLength", "Length of a drop (tenths)", TFieldWidget::Slider, 0, 50, 0},
    {"Opacity", "Opacity (tenths; 0: the default)", TFieldWidget::Slider, 0, 10, 0},
}};

inline constexpr std::array<TSceneField, 3> kSoundFields{{
    {"PlayMode", "Plays", TFieldWidget::Choice, 0, 2, 0, "Looping from the start|After a random delay|At a fixed interval"},
    {"MinDelay", "Shortest delay (seconds)", TFieldWidget::Slider, 0, 600, 0},
    {"MaxDelay", "Longest delay (seconds)", TFieldWidget::Slider, 0, 600, 0},
}};

inline constexpr std::array<TSceneField, 24> kObjectFields{{
    {"Motion", "Motion", TFieldWidget::Choice, 0, 9, 0,
     "None|Wander|Bounce|Back and forth|Up and down|Across, wrapping|Down, wrapping|Circle|Still|Jitter"},
    {"MotionSpeed", "Motion speed", TFieldWidget::Slider, 0, 50, 10},
    {"InitialDir", "Starts moving", TFieldWidget::Choice, 0, 8, 0,
     "Any way|Left|Right|Up|Down|Left and up|Right and up|Left and down|Right and down"},
    {"MotionAreaType", "Moves in the area drawn on the canvas", TFieldWidget::Check, 0, 1, 0},
    {"RestrictArea", "Keeps the whole picture inside", TFieldWidget::Check, 0, 1, 1},
    {"PosLeftType", "Start across", TFieldWidget::Choice, 0, 5, 0, "At the handle|Left edge|Right edge|Centre|Random|Outside"},
    {"PosTopType", "Start down", TFieldWidget::Choice, 0, 5, 0, "At the handle|Top edge|Bottom edge|Centre|Random|Outside"},
    {"ObjFacing", "The picture faces", TFieldWidget::Choice, 0, 2, 1, "Left|Right|Either way"},
    {"DirFlip", "Turns to face the way it moves", TFieldWidget::Check, 0, 1, 0},
    {"DisplaySec", "First shows after (seconds)", TFieldWidget::Slider, 0, 600, 0},
    {"DisplayDurationType", "A showing ends", TFieldWidget::Choice, 0, 2, 0, "Never|After its time|When it leaves"},
    {"DisplayDurationSec", "Shows for (seconds)", TFieldWidget::Slider, 1, 600, 60},
    {"Redisplay", "Shows again after it has gone", TFieldWidget::Check, 0, 1, 1},
    {"RedisplayDelay", "Shows again after (seconds)", TFieldWidget::Slider, 0, 600, 30},
    {"ResetPos", "Starts again at its start position", TFieldWidget::Check, 0, 1, 1},
    {"AppearEffect", "Fades in", TFieldWidget::Check, 0, 1, 0},
    {"AppearEffectDur", "Fade-in time (seconds)", TFieldWidget::Slider, 0, 30, 2},
    {"DisappearEffect", "Fades out (with a time to show)", TFieldWidget::Check, 0, 1, 0},
    {"DisappearEffectDur", "Fade-out time (seconds)", TFieldWidget::Slider, 0, 30, 2},
    {"WidthSize", "Width (percent)", TFieldWidget::Slider, 1, 400, 100},
    {"HeightSize", "Height (percent)", TFieldWidget::Slider, 1, 400, 100},
    {"Opacity", "Opacity (tenths)", TFieldWidget::Slider, 0, 10, 10},
    {"Transparent", "Transparent", TFieldWidget::Check, 0, 1, 1},
    {"TransparentType", "Transparent colour", TFieldWidget::Choice, 0, 2, 0,
     "The picture's own (PNG alpha, GIF)|The bottom-left pixel's|The colour given in the description"},
}};

}  // namespace lumi
