// TAnimObject: placement, the show schedule, fades and motion.
#include "objects/uObject.hpp"

#include <climits>
#include <cmath>
#include <numbers>

#include "objects/ObjectDraw.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"

namespace lumi {

namespace {
// Settings arrive as any 32-bit value; sums of them wrap like the 32-bit fields they land in
// instead of overflowing.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Round for products of settings that can exceed 32 bits: saturates instead.
int32_t RoundSat(double v) {
  // The limits are tested before Round is called, so it only gets values that fit: 3e9 becomes
  // INT32_MAX.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return Round(v);
}
}  // namespace

TAnimObject::TAnimObject() = default;

TAnimObject::~TAnimObject() = default;

std::unique_ptr<TAnimObject> TAnimObject::Clone() const { return std::unique_ptr<TAnimObject>(new TAnimObject(*this)); }

// Opacity counts tenths, each worth 25.5: 10 gives 255 and 4 gives 102. Values outside 0..10 are
// clamped, so 12 is also 255.
uint8_t TAnimObject::OpacityAlpha() const {
  int32_t a = Round(double(Settings.Opacity) * 2550.0 / 100.0);
  return static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

// ---- placement ----------------------------------------------------------------------------

int32_t TAnimObject::ScreenLeft() const { return RoundSat((Moving.X - PicWidth / 2.0) * Moving.ScaleX); }
// Moving.Y is the picture's centre in scene pixels, the result a frame pixel: Y 300, height 100
// and scale 2 give (300 - 50) * 2 = 500. HeightSize is left out, so resizing moves the bottom edge
// and not the top.
int32_t TAnimObject::ScreenTop() const { return RoundSat((Moving.Y - PicHeight / 2.0) * Moving.ScaleY); }

// Collects what drawing needs into one value, so Draw works from the view and not from the moving
// state. With Left 500, a width of 100, scale 2 and WidthSize 50, Right is 600.
TObjectView TAnimObject::MakeView() const {
  TObjectView v;
  v.Left = ScreenLeft();
  v.Top = ScreenTop();
  v.Right = RoundSat(v.Left + PicWidth * Moving.ScaleX * Settings.WidthSize / 100.0);
  v.Bottom = RoundSat(v.Top + PicHeight * Moving.ScaleY * Settings.HeightSize / 100.0);
  v.Flipped = Flipped;
  v.Alpha = Picture.MasterAlpha;
  // No picture, or a scene of no size: nothing to draw.
  v.Displayed = Schedule.Displayed && PicWidth > 0 && PicHeight > 0 && !Picture.Empty() && Moving.ScaleX > 0 &&
                Moving.ScaleY > 0;
  return v;
}

int32_t TAnimObject::StartCoordinate(TPositionType type, int32_t pos, int32_t lo, int32_t hi) const {
  // Computed in 64 bits, because hi - lo can exceed 32 bits with extreme settings.
  const int64_t centre = int64_t(lo) + (int64_t(hi) - lo) / 2;
  switch (type) {
    case TPositionType::AsRead: return pos;
    case TPositionType::AreaStart: return lo;
    case TPositionType::AreaEnd: return hi;
    case TPositionType::Centre: return Wrap32(centre);
    case TPositionType::Random: return Random->Range(lo, hi);
    case TPositionType::Outside: {
      // For lo -50 and hi 850 the centre is 400: r = 100 gives -150, left of the area, and r = 700
      // gives 1700 - 700 = 1000, right of it.
      const int64_t r = Random->Range(lo, hi);
      // The near side is lo - r, not 2 * lo - r: authored scenes rely on where that puts them.
      return Wrap32(r < centre ? lo - r : 2 * int64_t(hi) - r);
    }
  }
  return pos;
}

// Needs the picture size, scene size and settings in place. All draws come from one generator in a
// fixed order, so adding or moving one changes every later random value.
void TAnimObject::Prepare(uint32_t now, TRandom& random) {
  const TObjectSettings& s = Settings;
  Random = &random;
  random.Randomize(now);
  Schedule.ShowDelay = s.DisplaySec;
  // Without a delay the object already counts as displayed in the view published below, before the
  // first tick.
  Schedule.Displayed = s.DisplaySec == 0;
  Schedule.ShowStart = now;
  Moving.StepCount = 0;
  Flipped = false;
  Moving.WanderSteps = 0;
  Moving.WanderLimit = 50 + random.Int(300);
  Moving.WanderRangeX = random.Int(1000);
  Moving.WanderRangeY = random.Int(1000);

  const TRect base =
      s.MotionAreaType == TMotionArea::WholeScene ? TRect{0, 0, SceneWidth, SceneHeight} : s.MoveAreaRect;
  // The near edges shift by half the unscaled picture, the far edges by that half times the size
  // percentage. A 200 pixel wide picture at WidthSize 50 in a scene of 800 gives 100..750 when
  // restricted and -100..850 otherwise.
  const int64_t hw = PicWidth / 2, hh = PicHeight / 2;
  const int64_t rightInset = RoundSat(double(hw) * double(s.WidthSize) / 100.0);
  const int64_t bottomInset = RoundSat(double(hh) * double(s.HeightSize) / 100.0);
  TRect& area = Moving.Area;
  if (s.RestrictArea)
    area = TRect{Wrap32(base.Left + hw), Wrap32(base.Top + hh), Wrap32(base.Right - rightInset),
                 Wrap32(base.Bottom - bottomInset)};
  else
    area = TRect{Wrap32(base.Left - hw), Wrap32(base.Top - hh), Wrap32(base.Right + rightInset),
                 Wrap32(base.Bottom + bottomInset)};

  // The start point depends on the finished area, ResetMotion copies the start point, and the view
  // reads the resulting position, so these steps keep this order.
  Moving.StartX = StartCoordinate(s.PosLeftType, s.PosLeft, area.Left, area.Right);
  Moving.StartY = StartCoordinate(s.PosTopType, s.PosTop, area.Top, area.Bottom);
  ResetMotion();
  Published = MakeView();
}

// Used by Prepare and by a redisplay with ResetPos. Random, StartX and StartY must be set already.
void TAnimObject::ResetMotion() {
  TMotionState& m = Moving;
  m.OffScreen = false;
  // The same four signs are drawn whatever InitialDir says. An axis that the direction does not
  // name keeps its random sign.
  m.DirX = Random->Sign();
  m.DirY = Random->Sign();
  m.WrapDirX = Random->Sign();
  m.WrapDirY = Random->Sign();
  switch (Settings.InitialDir) {
    case TInitialDir::Left: m.DirX = -1; break;
    case TInitialDir::Right: m.DirX = 1; break;
    case TInitialDir::Up: m.DirY = -1; break;
    case TInitialDir::Down: m.DirY = 1; break;
    case TInitialDir::LeftUp: m.DirX = -1; m.DirY = -1; break;
    case TInitialDir::RightUp: m.DirX = 1; m.DirY = -1; break;
    case TInitialDir::LeftDown: m.DirX = -1; m.DirY = 1; break;
    case TInitialDir::RightDown: m.DirX = 1; m.DirY = 1; break;
    default: break;
  }
  m.WanderDirX = m.DirX;
  m.WanderDirY = m.DirY;
  // Remembers the starting direction; the wrap patterns compare it with DirX and DirY to tell
  // whether the bounce track has turned.
  m.WrapDirX = m.DirX;
  m.WrapDirY = m.DirY;
  // Frame pixels per scene pixel: a frame of 1600 over a scene of 800 gives 2. A scene without
  // size gives 0, which makes MakeView hide the object.
  m.ScaleX = SceneWidth > 0 ? double(FrameRect.Right) / SceneWidth : 0.0;
  m.ScaleY = SceneHeight > 0 ? double(FrameRect.Bottom) / SceneHeight : 0.0;
  m.X = m.BounceX = m.WanderX = m.StartX;
  m.Y = m.BounceY = m.WanderY = m.StartY;
  m.Speed = Wrap32(int64_t(Settings.MotionSpeed) * 10);
}

// ---- motion -------------------------------------------------------------------------------

void TAnimObject::StepMotion() {
  // Advances the bounce and the wander track on every step, whatever the pattern; MoveByPattern
  // then takes the coordinates it wants. Skipping an unused track would change the sequence of
  // random draws.
  TMotionState& m = Moving;
  const TMotion motion = Settings.Motion;
  const TRect& area = m.Area;
  const double speedFactor = m.Speed / 1000.0;
  // With Speed 1000 the factor is 1, so a draw of 500 moves the track 5 scene pixels along DirX.
  m.BounceX += Random->Int(1000) * speedFactor * m.DirX / 100.0;
  m.BounceY += Random->Int(1000) * speedFactor * m.DirY / 100.0;

  const TOffScreenSides sides = Settings.OffScreenSides;
  const bool sideT = sides & osTop, sideB = sides & osBottom, sideL = sides & osLeft, sideR = sides & osRight;
  // Leaving is tested before the turns below: once DirX has been reversed at the edge, the
  // direction test could not hold any more. A side counts only if it is in OffScreenSides and the
  // point is beyond both the area and the scene.
  if (motion == TMotion::Bounce || motion == TMotion::BounceHorizontal || motion == TMotion::WrapHorizontal)
    m.OffScreen = (m.BounceX <= area.Left && m.BounceX < 0 && m.DirX == -1 && sideL) ||
                  (m.BounceX >= area.Right && m.BounceX > SceneWidth && m.DirX == 1 && sideR);
  if ((motion == TMotion::Bounce || motion == TMotion::BounceVertical || motion == TMotion::WrapVertical) &&
      !m.OffScreen)
    m.OffScreen = (m.BounceY <= area.Top && m.BounceY < 0 && m.DirY == -1 && sideT) ||
                  (m.BounceY >= area.Bottom && m.BounceY > SceneHeight && m.DirY == 1 && sideB);

  // At or past an edge the direction is set to point inward, not negated, so a track still outside
  // on the next step does not turn back out. If both edges apply, the later test wins.
  if (area.Left >= m.BounceX) m.DirX = 1;
  if (area.Top >= m.BounceY) m.DirY = 1;
  if (area.Right <= m.BounceX) m.DirX = -1;
  if (area.Bottom <= m.BounceY) m.DirY = -1;

  m.WanderX += Random->Int(m.WanderRangeX) * speedFactor * m.WanderDirX / 100.0;
  m.WanderY += Random->Int(m.WanderRangeY) * speedFactor * m.WanderDirY / 100.0;
  m.WanderSteps += 1;
  // Touching an edge ends the current leg at once, so a new heading is chosen in this same step.
  if (m.WanderX <= area.Left || m.WanderX >= area.Right || m.WanderY <= area.Top || m.WanderY >= area.Bottom)
    m.WanderSteps = m.WanderLimit;

  if (m.WanderSteps >= m.WanderLimit) {
    if (motion == TMotion::Wander)
      m.OffScreen = (m.WanderY <= area.Top && m.WanderY < 0 && m.WanderDirY == -1 && sideT) ||
                    (m.WanderY >= area.Bottom && m.WanderY > SceneHeight && m.WanderDirY == 1 && sideB) ||
                    (m.WanderX <= area.Left && m.WanderX < 0 && m.WanderDirX == -1 && sideL) ||
                    (m.WanderX >= area.Right && m.WanderX > SceneWidth && m.WanderDirX == 1 && sideR);
    // The horizontal direction is redrawn only when the draw is 0, while the vertical one is
    // redrawn on every new leg and may be 0, which makes the path mostly horizontal. The edge
    // tests below then override both.
    if (Random->Int(10) == 0) m.WanderDirX = Random->Sign();
    m.WanderDirY = Random->Int(3) - 1;
    if (area.Left >= m.WanderX) m.WanderDirX = 1;
    if (area.Right <= m.WanderX) m.WanderDirX = -1;
    if (area.Top >= m.WanderY) m.WanderDirY = 1;
    if (area.Bottom <= m.WanderY) m.WanderDirY = -1;
    // The next leg lasts at least 50 steps unless an edge cuts it short.
    m.WanderLimit = 50 + Random->Int(300);
    m.WanderRangeX = 200 + Random->Int(800);
    m.WanderRangeY = Random->Int(1000);
    m.WanderSteps = 0;
  }
  m.StepCount += 1;
}

// Patterns that set a single coordinate leave the other at the start point. Stay, Still and
// unknown values change neither.
void TAnimObject::MoveByPattern() {
  TMotionState& m = Moving;
  const TRect& area = m.Area;
  switch (Settings.Motion) {
    case TMotion::Wander: m.X = m.WanderX; m.Y = m.WanderY; break;
    case TMotion::Bounce: m.X = m.BounceX; m.Y = m.BounceY; break;
    case TMotion::BounceHorizontal: m.X = m.BounceX; break;
    case TMotion::BounceVertical: m.Y = m.BounceY; break;
    case TMotion::WrapHorizontal:
      // Turns the bounce into a wrap by reflecting the way back. In an area 0..800 entered
      // rightwards, BounceX 790 after the turn gives X = 800 - 790 = 10, so the object goes on
      // rightwards from the left edge.
      m.X = m.DirX == m.WrapDirX ? m.BounceX : double(area.Left) + area.Right - m.BounceX;
      break;
    case TMotion::WrapVertical:
      m.Y = m.DirY == m.WrapDirY ? m.BounceY : double(area.Top) + area.Bottom - m.BounceY;
      break;
    case TMotion::Circle: {
      // At Speed 1000 each step is one degree. Step 0 has cosine 1, the bottom centre as Y grows
      // downward; the minus sign makes step 90 reach the left side, which is clockwise.
      const double a = -m.StepCount * std::numbers::pi / 180.0 * m.Speed / 1000.0;
      const int64_t halfW = (int64_t(area.Right) - area.Left) / 2, halfH = (int64_t(area.Bottom) - area.Top) / 2;
      const double cx = double(area.Left + halfW), cy = double(area.Top + halfH);
      // The radius leaves out half the picture: an unrestricted area -50..850 with a 100 pixel
      // wide picture has halfW 450 and radius 400.
      m.X = std::sin(a) * double(halfW - PicWidth / 2) + cx;
      m.Y = std::cos(a) * double(halfH - PicHeight / 2) + cy;
      break;
    }
    case TMotion::Jitter:
      // Adds to the current position and not to a track, so the steps accumulate and no edge stops
      // them.
      m.X = m.X + (Random->Int(9) - 4) * double(m.Speed) / 1000.0;
      m.Y = m.Y + (Random->Int(9) - 4) * double(m.Speed) / 1000.0;
      break;
    default: break;
  }
}

// oldLeft must be taken before the step. A picture facing left is mirrored while it travels right,
// and the reverse; with DirFlip off it is not mirrored.
void TAnimObject::FaceTravel(int32_t oldLeft) {
  // Whole frame pixels are compared, so sub-pixel motion keeps the current orientation.
  const int32_t newLeft = ScreenLeft();
  const bool flip = Settings.DirFlip;
  if (Settings.ObjFacing == TObjectFacing::Right)
    Flipped = flip && (newLeft < oldLeft || (newLeft == oldLeft && Flipped));
  else if (Settings.ObjFacing == TObjectFacing::Left)
    Flipped = flip && (newLeft > oldLeft || (newLeft == oldLeft && Flipped));
}

// ---- schedule and fades -------------------------------------------------------------------

void TAnimObject::ApplyFadePercent(int64_t num, int64_t den) {
  // p = Round(num * 100 * (Opacity / 10) / den), kept within 0..Opacity * 10 (clamping first
  // gives the same result for these whole-number bounds and keeps Round in range).
  const int32_t opacity = Settings.Opacity;
  // Opacity 10 with num 500 and den 2000 gives 25 percent, an alpha of 64. den must not be 0,
  // which is why the callers test the effect length.
  double p = double(num) * 100.0 * (opacity / 10.0) / double(den);
  const double top = opacity * 10.0;
  if (p > top) p = top;
  if (p < 0) p = 0;
  const int32_t a = Round(double(Round(p)) * 255.0 / 100.0);
  Picture.MasterAlpha = static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

void TAnimObject::AwaitShowing(int64_t elapsed) {
  // Delays are in seconds and elapsed in milliseconds; the product is 64-bit so a large delay
  // cannot overflow.
  if (!Schedule.Displayed && elapsed >= int64_t(Schedule.ShowDelay) * 1000) Schedule.Displayed = true;
}

void TAnimObject::ApplyFades(int64_t elapsed) {
  const TObjectSettings& s = Settings;
  const int64_t showAt = int64_t(Schedule.ShowDelay) * 1000;
  // Times count from ShowStart, delay included. Delay 2, duration 10 and a fade-out of 3 fade from
  // 9000 to 12000 ms; at 10500 half the opacity is left.
  const int64_t endAt = (int64_t(Schedule.ShowDelay) + s.DisplayDurationSec) * 1000;
  // A fade-out of no length changes nothing: the object simply hides at its end.
  if (s.DisplayDurationType == TDisplayDuration::Timed && s.DisappearEffect == TObjectEffect::Fade &&
      s.DisappearEffectDur > 0 && elapsed >= endAt - int64_t(s.DisappearEffectDur) * 1000)
    ApplyFadePercent(endAt - elapsed, int64_t(s.DisappearEffectDur) * 1000);
  // After the fade-out: where both overlap, the fade-in wins.
  if (s.AppearEffect == TObjectEffect::Fade && elapsed <= showAt + int64_t(s.AppearEffectDur) * 1000) {
    if (s.AppearEffectDur > 0)
      ApplyFadePercent(elapsed - showAt, int64_t(s.AppearEffectDur) * 1000);
    else
      ApplyFadePercent(1, 1);  // instant: full opacity at showing
  }
}

bool TAnimObject::ShowingEnds(int64_t elapsed) const {
  const TObjectSettings& s = Settings;
  switch (s.DisplayDurationType) {
    case TDisplayDuration::Timed: return elapsed >= (int64_t(Schedule.ShowDelay) + s.DisplayDurationSec) * 1000;
    case TDisplayDuration::UntilOffScreen: return Moving.OffScreen;
    default: return false;
  }
}

// Either parks the object or begins a new wait. The finished mark makes Tick return early until
// Prepare sets a new ShowStart.
void TAnimObject::EndShowing(uint32_t now) {
  Schedule.Displayed = false;
  if (!Settings.Redisplay) {
    Schedule.ShowStart = kFinishedShowStart;
    return;
  }
  // Without ResetPos the object resumes from where it disappeared.
  if (Settings.ResetPos) ResetMotion();
  Schedule.ShowDelay = Settings.RedisplayDelay;
  Schedule.ShowStart = now;
  // Left set, this would end the next showing at its first tick under UntilOffScreen.
  Moving.OffScreen = false;
  // A fade-in sets the alpha when the object shows again.
  if (Settings.AppearEffect != TObjectEffect::Fade) Picture.MasterAlpha = OpacityAlpha();
}

void TAnimObject::Tick(uint32_t now) {
  // Never started, or finished until the next start.
  if (!Random || Schedule.ShowStart == kFinishedShowStart) return;

  // The unsigned difference stays right when the 32-bit clock wraps: start 0xFFFFFFFB and now 5
  // give 10.
  const int64_t elapsed = uint32_t(now - Schedule.ShowStart);
  AwaitShowing(elapsed);
  if (Schedule.Displayed) {
    ApplyFades(elapsed);
    if (ShowingEnds(elapsed)) EndShowing(now);
  }
  // Tested again because EndShowing may just have hidden the object, and a hidden object does not
  // move.
  if (Schedule.Displayed) {
    const int32_t oldLeft = ScreenLeft();
    StepMotion();
    MoveByPattern();
    FaceTravel(oldLeft);
  }
  // Published even while hidden, so that the view also reports the disappearance.
  Published = MakeView();
}

// ---- start and stop -----------------------------------------------------------------------

void TAnimObject::StartAnimation(uint32_t now, TRandom& random) {
  StopAnimation();
  // Set before Prepare: an object whose picture is missing is not prepared, yet it ticks (and
  // draws from the play's generator) like any other.
  Random = &random;
  Prepare(now, random);
  Running = true;
}

// Only clears the flag; the schedule, position and last published view stay as they are.
void TAnimObject::StopAnimation() { Running = false; }

// The mirror is rebuilt from Picture on every flipped call. The returned reference points to a
// bitmap of this object, so it must not outlive it.
const TBitmap32& TAnimObject::PictureAsShown(bool flipped) {
  if (!flipped) return Picture;
  MakeMirror(Picture, MirrorPicture);
  return MirrorPicture;
}

}  // namespace lumi
