#pragma once
// The keys of an object's section in the objects text, as tables of (key as the text spells it,
// the member it fills, its default when read). One table holds the common keys (members of
// TObjectSettings); two sibling tables hold the picture keys of the still-image and the GIF
// objects (members of those classes). Each table is in the order the objects write their keys:
// the common keys, then those of the picture type. Reading, writing and the scene authoring's
// copy of an object's keys all go through these tables.
#include <array>
#include <string_view>
#include <variant>

#include "objects/uObject.hpp"

namespace lumi {

// The object types of "ObjType", exact case; any other value makes no object.
inline constexpr std::string_view kImgObjectType = "IMG";
inline constexpr std::string_view kGifObjectType = "GIF";

// How a key's value is spelled.
enum class TKeyKind : uint8_t {
  Integer,  // decimal, 32 bits
  Flag,     // "1" or "0"; any non-zero integer reads as true
  Byte,     // decimal; the low 8 bits of the integer read are kept (the coded values)
  Sides,    // the "OffScreenOpt" letters
  Text,     // as it stands
  File,     // a picture file path
};

// Values that no member holds: the frame position, written from where the object is now, and
// the object type, which the list reads to choose the class.
enum class TDerivedKey : uint8_t { ScreenLeft, ScreenTop, ObjType };

// One side of a rectangle member.
template <class TOwner>
struct TRectSide {
  TRect TOwner::*Rect;
  int32_t TRect::*Side;
};
// A set of sides, written as letters.
template <class TOwner>
struct TSidesMember {
  TOffScreenSides TOwner::*Member;
};
template <class TOwner>
struct TFileMember {
  std::string TOwner::*Member;
};

// The member a key fills; its type decides the key's kind.
template <class TOwner>
using TKeyField =
    std::variant<TDerivedKey, int32_t TOwner::*, bool TOwner::*, uint8_t TOwner::*, TMotion TOwner::*,
                 TInitialDir TOwner::*, TPositionType TOwner::*, TObjectFacing TOwner::*, TDisplayDuration TOwner::*,
                 TMotionArea TOwner::*, TObjectEffect TOwner::*, TRectSide<TOwner>, TSidesMember<TOwner>,
                 TFileMember<TOwner>>;

struct TKeepCurrent {};  // a missing or malformed value leaves the member as it is
struct TNotRead {};      // written only
// The default when read: a value (coded values and sets as their numbers, flags as 1 and 0),
// the member's current value, not read at all, or a value that depends on keys read before.
template <class TOwner>
using TKeyDefault = std::variant<int32_t, TKeepCurrent, TNotRead, int32_t (*)(const TOwner&)>;

template <class TOwner>
struct TObjectKey {
  const char* Key;
  TKeyField<TOwner> Field;
  TKeyDefault<TOwner> Default;

  constexpr TKeyKind Kind() const {
    return std::visit(
        [](const auto& f) {
          using F = std::decay_t<decltype(f)>;
          if constexpr (std::is_same_v<F, TDerivedKey>)
            return f == TDerivedKey::ObjType ? TKeyKind::Text : TKeyKind::Integer;
          else if constexpr (std::is_same_v<F, int32_t TOwner::*> || std::is_same_v<F, TRectSide<TOwner>>)
            return TKeyKind::Integer;
          else if constexpr (std::is_same_v<F, bool TOwner::*>)
            return TKeyKind::Flag;
          else if constexpr (std::is_same_v<F, TSidesMember<TOwner>>)
            return TKeyKind::Sides;
          else if constexpr (std::is_same_v<F, TFileMember<TOwner>>)
            return TKeyKind::File;
          else
            return TKeyKind::Byte;
        },
        Field);
  }
};

// "TransparentType" of a still image when the text has none: 0 for a ".PNG" file name (any
// case), else 1. Reads the file name, so "Filename" comes before it in the table.
int32_t DefaultImgTransparentType(const TImgObject& obj);

inline constexpr auto kCommonObjectKeys = [] {
  using S = TObjectSettings;
  constexpr int32_t allSides = osTop | osBottom | osLeft | osRight;
  return std::array<TObjectKey<S>, 38>{{
      {"Left", TDerivedKey::ScreenLeft, TNotRead{}},
      {"Top", TDerivedKey::ScreenTop, TNotRead{}},
      {"Width", &S::Width, TKeepCurrent{}},
      {"Height", &S::Height, TKeepCurrent{}},
      {"Scaled", &S::Scaled, 1},  // then forced on: every object scales with the scene
      {"MoveAreaRectleft", TRectSide<S>{&S::MoveAreaRect, &TRect::Left}, TKeepCurrent{}},
      {"MoveAreaRecttop", TRectSide<S>{&S::MoveAreaRect, &TRect::Top}, TKeepCurrent{}},
      {"MoveAreaRectright", TRectSide<S>{&S::MoveAreaRect, &TRect::Right}, TKeepCurrent{}},
      {"MoveAreaRectbottom", TRectSide<S>{&S::MoveAreaRect, &TRect::Bottom}, TKeepCurrent{}},
      {"WidthSize", &S::WidthSize, 100},
      {"HeightSize", &S::HeightSize, 100},
      {"Speed", &S::Speed, 10},
      {"InitialPos", &S::InitialPos, TNotRead{}},
      {"InitialDir", &S::InitialDir, TKeepCurrent{}},
      {"PosLeftType", &S::PosLeftType, 0},
      {"PosTopType", &S::PosTopType, 0},
      {"PosLeft", &S::PosLeft, 100},
      {"PosTop", &S::PosTop, 100},
      {"ObjFacing", &S::ObjFacing, 1},
      {"Opacity", &S::Opacity, 10},
      {"DisplaySec", &S::DisplaySec, 0},
      {"DisplayDurationType", &S::DisplayDurationType, 0},
      {"DisplayDurationSec", &S::DisplayDurationSec, 60},
      {"DIsplayDurationCycle", &S::DisplayDurationCycle, 10},  // "DI", as the text spells it
      {"Motion", &S::Motion, 0},
      {"MotionSpeed", &S::MotionSpeed, 10},
      {"MotionAreaType", &S::MotionAreaType, 0},
      {"DirFlip", &S::DirFlip, 0},
      {"Redisplay", &S::Redisplay, 1},
      {"RedisplayDelay", &S::RedisplayDelay, 30},
      {"RedisplayTimes", &S::RedisplayTimes, 0},
      {"ResetPos", &S::ResetPos, 1},
      {"RestrictArea", &S::RestrictArea, 1},
      {"OffScreenOpt", TSidesMember<S>{&S::OffScreenSides}, allSides},
      {"AppearEffect", &S::AppearEffect, 0},
      {"AppearEffectDur", &S::AppearEffectDur, 2},
      {"DisappearEffect", &S::DisappearEffect, 0},
      {"DisappearEffectDur", &S::DisappearEffectDur, 2},
  }};
}();

inline constexpr auto kImgObjectKeys = [] {
  using O = TImgObject;
  return std::array<TObjectKey<O>, 5>{{
      {"ObjType", TDerivedKey::ObjType, TNotRead{}},
      {"Filename", TFileMember<O>{&O::FileName}, TKeepCurrent{}},
      {"Transparent", &O::Transparent, 1},
      {"TransparentType", &O::TransparentType, &DefaultImgTransparentType},
      {"TransparentColor", &O::TransparentColor, TKeepCurrent{}},
  }};
}();

inline constexpr auto kGifObjectKeys = [] {
  using O = TGifObject;
  return std::array<TObjectKey<O>, 7>{{
      {"ObjType", TDerivedKey::ObjType, TNotRead{}},
      {"Filename", TFileMember<O>{&O::FileName}, TKeepCurrent{}},
      {"AnimSpeed", &O::AnimSpeed, 10},
      {"Transparent", &O::Transparent, 1},
      {"TransparentType", &O::TransparentType, 0},
      {"TransparentColor", &O::TransparentColor, TKeepCurrent{}},
      {"RefreshFrame", &O::RefreshFrame, 0},
  }};
}();

// Calls f(key, kind) for every key of an object of type `objType`, in the order the object
// writes them: the common keys, then the picture keys. False, with no call, for a type that
// makes no object.
template <class F>
bool ForEachObjectKey(std::string_view objType, F&& f) {
  auto each = [&](const auto& table) {
    for (const auto& k : table) f(k.Key, k.Kind());
  };
  if (objType == kImgObjectType) {
    each(kCommonObjectKeys);
    each(kImgObjectKeys);
    return true;
  }
  if (objType == kGifObjectType) {
    each(kCommonObjectKeys);
    each(kGifObjectKeys);
    return true;
  }
  return false;
}

}  // namespace lumi
