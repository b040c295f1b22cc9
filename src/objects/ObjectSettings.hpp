#pragma once
// What the objects text says about one object: the settings every object has and the coded
// values among them. The enumerations carry the numbers the text stores; any other byte value
// stays what it is and means what the comment beside the enumeration says, so a value is
// stored, written and printed as the number that was read.
#include <cstdint>
#include <string>

#include "platform/TRect.hpp"

namespace lumi {

// Enumerators avoid the names system headers define as macros (None, Always, ...).

// "Motion": the pattern that moves the picture.
enum class TMotion : uint8_t {
  Stay = 0,  // at the start point
  Wander = 1,            // meandering, mostly horizontal travel with random turns
  Bounce = 2,            // both axes, turning at every edge of the area
  BounceHorizontal = 3,  // Y stays at the start
  BounceVertical = 4,    // X stays at the start
  WrapHorizontal = 5,    // steady travel; continues from the opposite edge
  WrapVertical = 6,
  Circle = 7,  // clockwise round the ellipse inscribed in the area, from the bottom centre
  Still = 8,   // as Stay
  Jitter = 9,  // small random steps, unbounded
};  // other values: as Stay

// "InitialDir": the directions ResetMotion starts with.
enum class TInitialDir : uint8_t {
  Random = 0,
  Left = 1,  // vertical at random
  Right = 2,
  Up = 3,  // horizontal at random
  Down = 4,
  LeftUp = 5,
  RightUp = 6,
  LeftDown = 7,
  RightDown = 8,
};  // other values: as Random

// "PosLeftType" / "PosTopType": how Prepare chooses the start coordinate within the area.
enum class TPositionType : uint8_t {
  AsRead = 0,  // "PosLeft" / "PosTop"
  AreaStart = 1,  // the area's left (top) edge
  AreaEnd = 2,    // its right (bottom) edge
  Centre = 3,
  Random = 4,   // start <= r < end
  Outside = 5,  // r as for Random, then start - r on the near side, 2 * end - r on the far side
};  // other values: as AsRead

// "ObjFacing": which way the picture faces; with "DirFlip" it is mirrored to face its travel.
enum class TObjectFacing : uint8_t { Left = 0, Right = 1 };  // other values: never mirrored

// "DisplayDurationType": when a showing ends.
enum class TDisplayDuration : uint8_t {
  Forever = 0,
  Timed = 1,           // "DisplayDurationSec" seconds after it began
  UntilOffScreen = 2,  // when the object leaves through a side of "OffScreenOpt"
};  // other values: as Forever

// "MotionAreaType": the rectangle the object moves in.
enum class TMotionArea : uint8_t { WholeScene = 0, MoveAreaRect = 1 };  // other values: as MoveAreaRect

// "AppearEffect" / "DisappearEffect".
enum class TObjectEffect : uint8_t { NoEffect = 0, Fade = 1 };  // other values: as NoEffect

// Sides through which an object may leave the scene ("OffScreenOpt" letters T, B, L, R).
enum TOffScreenSide : uint8_t { osTop = 1, osBottom = 2, osLeft = 4, osRight = 8 };
using TOffScreenSides = uint8_t;
// The letters of the set in the order T, B, L, R.
std::string OffScreenSidesToText(TOffScreenSides sides);
// Only the capital letters count, wherever they stand.
TOffScreenSides OffScreenSidesFromText(const std::string& text);

// The number a coded value is stored as in the objects text.
template <class TCode>
constexpr int32_t FileNumber(TCode code) {
  return int32_t(static_cast<uint8_t>(code));
}

// The common settings of an object, one member per key of the objects text (the key table in
// ObjectKeys.hpp names them). A new object holds these values until it reads its section.
struct TObjectSettings {
  int32_t Width = 0, Height = 0;  // kept and written back; no effect
  bool Scaled = false;            // true once read: every object scales with the scene
  TRect MoveAreaRect;             // scene pixels, for a motion area other than the whole scene
  int32_t WidthSize = 0, HeightSize = 0;  // drawn size in percent of the scaled picture
  int32_t Speed = 100;  // kept and written back; motion uses MotionSpeed * 10 instead
  uint8_t InitialPos = 0;  // written back only
  TInitialDir InitialDir = TInitialDir::Random;
  TPositionType PosLeftType = TPositionType::AsRead, PosTopType = TPositionType::AsRead;
  int32_t PosLeft = 0, PosTop = 0;  // start point in scene pixels for TPositionType::AsRead
  TObjectFacing ObjFacing = TObjectFacing::Left;
  int32_t Opacity = 0;     // tenths: 10 opaque, 0 invisible
  int32_t DisplaySec = 0;  // seconds from start until the first showing
  TDisplayDuration DisplayDurationType = TDisplayDuration::Forever;
  int32_t DisplayDurationSec = 0;
  int32_t DisplayDurationCycle = 0;  // kept and written back; no effect
  TMotion Motion = TMotion::Stay;
  int32_t MotionSpeed = 0;
  TMotionArea MotionAreaType = TMotionArea::WholeScene;
  bool DirFlip = false;
  bool Redisplay = false;
  int32_t RedisplayDelay = 0;  // seconds between going and showing again
  int32_t RedisplayTimes = 0;  // kept and written back; redisplay repeats without limit
  bool ResetPos = false;      // back to the start point at each redisplay
  bool RestrictArea = false;  // keep the whole picture inside the motion rectangle
  TOffScreenSides OffScreenSides = 0;
  TObjectEffect AppearEffect = TObjectEffect::NoEffect;
  int32_t AppearEffectDur = 0;  // seconds
  TObjectEffect DisappearEffect = TObjectEffect::NoEffect;
  int32_t DisappearEffectDur = 0;  // seconds
};

}  // namespace lumi
