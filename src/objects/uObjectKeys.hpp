#pragma once
// The keys of an object's section in the objects text, in the order the objects write them: the
// keys every object has, then those of its picture type. Scene authoring copies exactly these.
#include <array>
#include <span>
#include <string_view>

namespace lumi {

inline constexpr std::array<const char*, 38> kCommonObjectKeys = {
    "Left", "Top", "Width", "Height", "Scaled", "MoveAreaRectleft", "MoveAreaRecttop", "MoveAreaRectright",
    "MoveAreaRectbottom", "WidthSize", "HeightSize", "Speed", "InitialPos", "InitialDir", "PosLeftType",
    "PosTopType", "PosLeft", "PosTop", "ObjFacing", "Opacity", "DisplaySec", "DisplayDurationType",
    "DisplayDurationSec", "DIsplayDurationCycle", "Motion", "MotionSpeed", "MotionAreaType", "DirFlip",
    "Redisplay", "RedisplayDelay", "RedisplayTimes", "ResetPos", "RestrictArea", "OffScreenOpt", "AppearEffect",
    "AppearEffectDur", "DisappearEffect", "DisappearEffectDur"};
inline constexpr std::array<const char*, 5> kImgObjectKeys = {"ObjType", "Filename", "Transparent", "TransparentType",
                                                              "TransparentColor"};
inline constexpr std::array<const char*, 7> kGifObjectKeys = {
    "ObjType", "Filename", "AnimSpeed", "Transparent", "TransparentType", "TransparentColor", "RefreshFrame"};

// The picture keys of an object type ("IMG" or "GIF", exact case); empty for any other type.
inline std::span<const char* const> PictureObjectKeys(std::string_view objType) {
  if (objType == "IMG") return kImgObjectKeys;
  if (objType == "GIF") return kGifObjectKeys;
  return {};
}

}  // namespace lumi
