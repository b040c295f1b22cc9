#include "objects/uObject.hpp"
#include "objects/uObjectKeys.hpp"

#include <climits>
#include <cmath>
#include <numbers>

#include "platform/Clock.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"

namespace lumi {

std::string ObjectSectionName(int32_t index) { return "Obj" + std::to_string(index); }

std::string OffScreenSidesToText(TOffScreenSides sides) {
  std::string s;
  if (sides & osTop) s += 'T';
  if (sides & osBottom) s += 'B';
  if (sides & osLeft) s += 'L';
  if (sides & osRight) s += 'R';
  return s;
}

TOffScreenSides OffScreenSidesFromText(const std::string& text) {
  // Only the capital letters count, wherever they stand.
  TOffScreenSides sides = 0;
  for (char c : text) {
    if (c == 'T') sides |= osTop;
    if (c == 'B') sides |= osBottom;
    if (c == 'L') sides |= osLeft;
    if (c == 'R') sides |= osRight;
  }
  return sides;
}

namespace {
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// Settings arrive as any 32-bit value; sums of them wrap like the 32-bit fields they land in
// instead of overflowing.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Round for products of settings that can exceed 32 bits: saturates instead.
int32_t RoundSat(double v) {
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return Round(v);
}
}  // namespace

TAnimObject::TAnimObject() {
  Randomize();
  Thread = std::make_unique<TObjectThread>(this);
}

TAnimObject::~TAnimObject() { Thread->Terminate(); }

uint8_t TAnimObject::OpacityAlpha() const {
  int32_t a = Round(double(Opacity) * 2550.0 / 100.0);
  return static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

// ---- object text --------------------------------------------------------------------------

void TAnimObject::LoadSettings(const std::string& text) {
  TIniStore objects;
  objects.LoadFromText(text);
  Ini.AssignSection(objects, ObjectSectionName(Index));
  ReadSettings();
}

void TAnimObject::LoadFromText(const std::string& text) {
  TIniStore objects;
  objects.LoadFromText(text);
  LoadFromIni(objects);
}

void TAnimObject::LoadFromIni(const TIniStore& objects) {
  Ini.AssignSection(objects, ObjectSectionName(Index));
  ReadSettings();
}

void TAnimObject::ReadSettings() {
  const std::string s = ObjectSectionName(Index);
  Width = Ini.ReadInteger(s, "Width", Width);
  Height = Ini.ReadInteger(s, "Height", Height);
  Scaled = Ini.ReadBool(s, "Scaled", true);
  Scaled = true;  // every object scales with the scene, whatever the text says
  MoveAreaRect.Left = Ini.ReadInteger(s, "MoveAreaRectleft", MoveAreaRect.Left);
  MoveAreaRect.Top = Ini.ReadInteger(s, "MoveAreaRecttop", MoveAreaRect.Top);
  MoveAreaRect.Right = Ini.ReadInteger(s, "MoveAreaRectright", MoveAreaRect.Right);
  MoveAreaRect.Bottom = Ini.ReadInteger(s, "MoveAreaRectbottom", MoveAreaRect.Bottom);
  WidthSize = Ini.ReadInteger(s, "WidthSize", 100);
  HeightSize = Ini.ReadInteger(s, "HeightSize", 100);
  Speed = Ini.ReadInteger(s, "Speed", 10);
  InitialDir = LowByte(Ini.ReadInteger(s, "InitialDir", InitialDir));
  PosLeftType = LowByte(Ini.ReadInteger(s, "PosLeftType", 0));
  PosTopType = LowByte(Ini.ReadInteger(s, "PosTopType", 0));
  PosLeft = Ini.ReadInteger(s, "PosLeft", 100);
  PosTop = Ini.ReadInteger(s, "PosTop", 100);
  ObjFacing = LowByte(Ini.ReadInteger(s, "ObjFacing", 1));
  Opacity = Ini.ReadInteger(s, "Opacity", 10);
  DisplaySec = Ini.ReadInteger(s, "DisplaySec", 0);
  DisplayDurationType = LowByte(Ini.ReadInteger(s, "DisplayDurationType", 0));
  DisplayDurationSec = Ini.ReadInteger(s, "DisplayDurationSec", 60);
  DisplayDurationCycle = Ini.ReadInteger(s, "DIsplayDurationCycle", 10);
  Motion = LowByte(Ini.ReadInteger(s, "Motion", 0));
  MotionSpeed = Ini.ReadInteger(s, "MotionSpeed", 10);
  MotionAreaType = LowByte(Ini.ReadInteger(s, "MotionAreaType", 0));
  DirFlip = Ini.ReadBool(s, "DirFlip", false);
  Redisplay = Ini.ReadBool(s, "Redisplay", true);
  RedisplayDelay = Ini.ReadInteger(s, "RedisplayDelay", 30);
  RedisplayTimes = Ini.ReadInteger(s, "RedisplayTimes", 0);
  ResetPos = Ini.ReadBool(s, "ResetPos", true);
  RestrictArea = Ini.ReadBool(s, "RestrictArea", true);
  OffScreenSides = OffScreenSidesFromText(Ini.ReadString(s, "OffScreenOpt", "TBLR"));
  AppearEffect = LowByte(Ini.ReadInteger(s, "AppearEffect", 0));
  AppearEffectDur = Ini.ReadInteger(s, "AppearEffectDur", 2);
  DisappearEffect = LowByte(Ini.ReadInteger(s, "DisappearEffect", 0));
  DisappearEffectDur = Ini.ReadInteger(s, "DisappearEffectDur", 2);
}

std::string TAnimObject::SaveToText() {
  Ini.Clear();
  auto n = [](int64_t v) { return std::to_string(v); };
  auto flag = [](bool v) { return std::string(v ? "1" : "0"); };
  const std::string values[] = {
      n(ScreenLeft()), n(ScreenTop()), n(Width), n(Height), flag(Scaled), n(MoveAreaRect.Left), n(MoveAreaRect.Top),
      n(MoveAreaRect.Right), n(MoveAreaRect.Bottom), n(WidthSize), n(HeightSize), n(Speed), n(InitialPos),
      n(InitialDir), n(PosLeftType), n(PosTopType), n(PosLeft), n(PosTop), n(ObjFacing), n(Opacity), n(DisplaySec),
      n(DisplayDurationType), n(DisplayDurationSec), n(DisplayDurationCycle), n(Motion), n(MotionSpeed),
      n(MotionAreaType), flag(DirFlip), flag(Redisplay), n(RedisplayDelay), n(RedisplayTimes), flag(ResetPos),
      flag(RestrictArea), OffScreenSidesToText(OffScreenSides), n(AppearEffect), n(AppearEffectDur),
      n(DisappearEffect), n(DisappearEffectDur)};
  WriteKeys(kCommonObjectKeys, values);
  return Ini.Text();
}

void TAnimObject::WriteKeys(std::span<const char* const> keys, std::span<const std::string> values) {
  const std::string s = ObjectSectionName(Index);
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i) Ini.WriteString(s, keys[i], values[i]);
}

// ---- placement ----------------------------------------------------------------------------

int32_t TAnimObject::ScreenLeft() const { return RoundSat((X - PicWidth / 2.0) * ScaleX); }
int32_t TAnimObject::ScreenTop() const { return RoundSat((Y - PicHeight / 2.0) * ScaleY); }

TObjectView TAnimObject::MakeView() const {
  TObjectView v;
  v.Left = ScreenLeft();
  v.Top = ScreenTop();
  v.Right = RoundSat(v.Left + PicWidth * ScaleX * WidthSize / 100.0);
  v.Bottom = RoundSat(v.Top + PicHeight * ScaleY * HeightSize / 100.0);
  v.Flipped = Flipped;
  v.Alpha = Picture.MasterAlpha;
  // No picture, or a scene of no size: nothing to draw.
  v.Displayed = Displayed && PicWidth > 0 && PicHeight > 0 && !Picture.Empty() && ScaleX > 0 && ScaleY > 0;
  return v;
}

void TAnimObject::Publish() {
  std::lock_guard<std::mutex> g(Lock);
  Published = MakeView();
}

TObjectView TAnimObject::View() const {
  std::lock_guard<std::mutex> g(Lock);
  return Published;
}

int32_t TAnimObject::StartCoordinate(uint8_t type, int32_t pos, int32_t lo, int32_t hi) const {
  const int64_t centre = int64_t(lo) + (int64_t(hi) - lo) / 2;
  switch (type) {
    case 0: return pos;
    case 1: return lo;
    case 2: return hi;
    case 3: return Wrap32(centre);
    case 4: return RandomRange(lo, hi);
    case 5: {
      const int64_t r = RandomRange(lo, hi);
      // The near side is lo - r, not 2 * lo - r: authored scenes rely on where that puts them.
      return Wrap32(r < centre ? lo - r : 2 * int64_t(hi) - r);
    }
    default: return pos;
  }
}

void TAnimObject::Prepare() {
  Randomize();
  ShowDelay = DisplaySec;
  Displayed = DisplaySec == 0;
  ShowStart = GetTickCount();
  StepCount = 0;
  Flipped = false;
  WanderSteps = 0;
  WanderLimit = 50 + RandInt(300);
  WanderRangeX = RandInt(1000);
  WanderRangeY = RandInt(1000);

  TRect base = MotionAreaType == 0 ? TRect{0, 0, SceneWidth, SceneHeight} : MoveAreaRect;
  const int64_t hw = PicWidth / 2, hh = PicHeight / 2;
  const int64_t rightInset = RoundSat(double(hw) * double(WidthSize) / 100.0);
  const int64_t bottomInset = RoundSat(double(hh) * double(HeightSize) / 100.0);
  if (RestrictArea)
    Area = TRect{Wrap32(base.Left + hw), Wrap32(base.Top + hh), Wrap32(base.Right - rightInset),
                 Wrap32(base.Bottom - bottomInset)};
  else
    Area = TRect{Wrap32(base.Left - hw), Wrap32(base.Top - hh), Wrap32(base.Right + rightInset),
                 Wrap32(base.Bottom + bottomInset)};

  PosLeft = StartCoordinate(PosLeftType, PosLeft, Area.Left, Area.Right);
  PosTop = StartCoordinate(PosTopType, PosTop, Area.Top, Area.Bottom);
  ResetMotion();
  Publish();
}

void TAnimObject::ResetMotion() {
  OffScreen = false;
  DirX = RandomSign();
  DirY = RandomSign();
  WrapDirX = RandomSign();
  WrapDirY = RandomSign();
  switch (InitialDir) {
    case 1: DirX = -1; break;
    case 2: DirX = 1; break;
    case 3: DirY = -1; break;
    case 4: DirY = 1; break;
    case 5: DirX = -1; DirY = -1; break;
    case 6: DirX = 1; DirY = -1; break;
    case 7: DirX = -1; DirY = 1; break;
    case 8: DirX = 1; DirY = 1; break;
    default: break;
  }
  WanderDirX = DirX;
  WanderDirY = DirY;
  WrapDirX = DirX;
  WrapDirY = DirY;
  ScaleX = SceneWidth > 0 ? double(FrameRect.Right) / SceneWidth : 0.0;
  ScaleY = SceneHeight > 0 ? double(FrameRect.Bottom) / SceneHeight : 0.0;
  SetX(PosLeft);
  SetY(PosTop);
  BounceX = WanderX = PosLeft;
  BounceY = WanderY = PosTop;
  Speed = Wrap32(int64_t(MotionSpeed) * 10);
}

// ---- motion -------------------------------------------------------------------------------

void TAnimObject::StepMotion() {
  const double speedFactor = Speed / 1000.0;
  BounceX += RandInt(1000) * speedFactor * DirX / 100.0;
  BounceY += RandInt(1000) * speedFactor * DirY / 100.0;

  const bool sideT = OffScreenSides & osTop, sideB = OffScreenSides & osBottom;
  const bool sideL = OffScreenSides & osLeft, sideR = OffScreenSides & osRight;
  if (Motion == 2 || Motion == 3 || Motion == 5)
    OffScreen = (BounceX <= Area.Left && BounceX < 0 && DirX == -1 && sideL) ||
                (BounceX >= Area.Right && BounceX > SceneWidth && DirX == 1 && sideR);
  if ((Motion == 2 || Motion == 4 || Motion == 6) && !OffScreen)
    OffScreen = (BounceY <= Area.Top && BounceY < 0 && DirY == -1 && sideT) ||
                (BounceY >= Area.Bottom && BounceY > SceneHeight && DirY == 1 && sideB);

  if (Area.Left >= BounceX) DirX = 1;
  if (Area.Top >= BounceY) DirY = 1;
  if (Area.Right <= BounceX) DirX = -1;
  if (Area.Bottom <= BounceY) DirY = -1;

  WanderX += RandInt(WanderRangeX) * speedFactor * WanderDirX / 100.0;
  WanderY += RandInt(WanderRangeY) * speedFactor * WanderDirY / 100.0;
  WanderSteps += 1;
  if (WanderX <= Area.Left || WanderX >= Area.Right || WanderY <= Area.Top || WanderY >= Area.Bottom)
    WanderSteps = WanderLimit;

  if (WanderSteps >= WanderLimit) {
    if (Motion == 1)
      OffScreen = (WanderY <= Area.Top && WanderY < 0 && WanderDirY == -1 && sideT) ||
                  (WanderY >= Area.Bottom && WanderY > SceneHeight && WanderDirY == 1 && sideB) ||
                  (WanderX <= Area.Left && WanderX < 0 && WanderDirX == -1 && sideL) ||
                  (WanderX >= Area.Right && WanderX > SceneWidth && WanderDirX == 1 && sideR);
    if (RandInt(10) == 0) WanderDirX = RandomSign();
    WanderDirY = RandInt(3) - 1;
    if (Area.Left >= WanderX) WanderDirX = 1;
    if (Area.Right <= WanderX) WanderDirX = -1;
    if (Area.Top >= WanderY) WanderDirY = 1;
    if (Area.Bottom <= WanderY) WanderDirY = -1;
    WanderLimit = 50 + RandInt(300);
    WanderRangeX = 200 + RandInt(800);
    WanderRangeY = RandInt(1000);
    WanderSteps = 0;
  }
  StepCount += 1;
}

// ---- schedule -----------------------------------------------------------------------------

void TAnimObject::ApplyFadePercent(int64_t num, int64_t den) {
  // p = Round(num * 100 * (Opacity / 10) / den), kept within 0..Opacity * 10 (clamping first
  // gives the same result for these whole-number bounds and keeps Round in range).
  double p = double(num) * 100.0 * (Opacity / 10.0) / double(den);
  const double top = Opacity * 10.0;
  if (p > top) p = top;
  if (p < 0) p = 0;
  const int32_t a = Round(double(Round(p)) * 255.0 / 100.0);
  Picture.MasterAlpha = static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

void TAnimObject::Tick() {
  const uint32_t now = GetTickCount();
  {
    std::lock_guard<std::mutex> g(Lock);
    if (ShowStart == kFinishedShowStart) return;  // finished until the next StartAnimation

    if (!Displayed && int64_t(uint32_t(now - ShowStart)) >= int64_t(ShowDelay) * 1000) Displayed = true;

    if (Displayed) {
      const int64_t e = uint32_t(GetTickCount() - ShowStart);
      const int64_t showAt = int64_t(ShowDelay) * 1000;
      const int64_t endAt = (int64_t(ShowDelay) + DisplayDurationSec) * 1000;
      if (DisplayDurationType == 1) {
        if (e >= endAt) Displayed = false;
        // A fade-out of no length changes nothing: the object simply hides at its end.
        if (DisappearEffect == 1 && DisappearEffectDur > 0 && e >= endAt - int64_t(DisappearEffectDur) * 1000)
          ApplyFadePercent(endAt - e, int64_t(DisappearEffectDur) * 1000);
      }
      if (AppearEffect == 1 && e <= showAt + int64_t(AppearEffectDur) * 1000) {
        if (AppearEffectDur > 0)
          ApplyFadePercent(e - showAt, int64_t(AppearEffectDur) * 1000);
        else
          ApplyFadePercent(1, 1);  // instant: full opacity at showing
      }
      if (DisplayDurationType == 2 && OffScreen) Displayed = false;

      if (!Displayed) {
        if (Redisplay) {
          if (ResetPos) ResetMotion();
          ShowDelay = RedisplayDelay;
          ShowStart = now;
          OffScreen = false;
          if (AppearEffect != 1) Picture.MasterAlpha = OpacityAlpha();
        } else {
          ShowStart = kFinishedShowStart;
        }
      }
    }

    if (Displayed) {
      const int32_t oldLeft = ScreenLeft();
      StepMotion();
      switch (Motion) {
        case 1: SetX(WanderX); SetY(WanderY); break;
        case 2: SetX(BounceX); SetY(BounceY); break;
        case 3: SetX(BounceX); break;
        case 4: SetY(BounceY); break;
        case 5: SetX(DirX == WrapDirX ? BounceX : double(Area.Left) + Area.Right - BounceX); break;
        case 6: SetY(DirY == WrapDirY ? BounceY : double(Area.Top) + Area.Bottom - BounceY); break;
        case 7: {
          const double a = -StepCount * std::numbers::pi / 180.0 * Speed / 1000.0;
          const int64_t halfW = (int64_t(Area.Right) - Area.Left) / 2, halfH = (int64_t(Area.Bottom) - Area.Top) / 2;
          const double cx = double(Area.Left + halfW), cy = double(Area.Top + halfH);
          SetX(std::sin(a) * double(halfW - PicWidth / 2) + cx);
          SetY(std::cos(a) * double(halfH - PicHeight / 2) + cy);
          break;
        }
        case 9:
          SetX(X + (RandInt(9) - 4) * double(Speed) / 1000.0);
          SetY(Y + (RandInt(9) - 4) * double(Speed) / 1000.0);
          break;
        default: break;
      }
      const int32_t newLeft = ScreenLeft();
      if (ObjFacing == 1)
        Flipped = DirFlip && (newLeft < oldLeft || (newLeft == oldLeft && Flipped));
      else if (ObjFacing == 0)
        Flipped = DirFlip && (newLeft > oldLeft || (newLeft == oldLeft && Flipped));
    }
    Published = MakeView();
  }
}

// ---- start and stop -----------------------------------------------------------------------

void TAnimObject::StartAnimation() {
  StopAnimation();
  Prepare();
  if (!ManualTicking) Thread->Resume();
  Running = true;
}

void TAnimObject::StopAnimation() {
  if (!Running) return;
  try {
    Thread->Pause();
  } catch (...) {
  }
  Running = false;
}

}  // namespace lumi
