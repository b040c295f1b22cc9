/*
 * Composes the scene objects, the snow or rain and the clock into one shared Composite. Objects,
 * flakes and the clock report rectangles to the change tracker, while rain only reports that its
 * extent is unknown. SetWeather must have made a layer before DrawWeather draws anything.
 */
#include "engine/Overlays.hpp"

#include <optional>

#include "objects/uObject.hpp"
#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"

namespace lumi {

void TOverlays::SetWeather(const TWeatherParam* weather) {
  // Both layers go first, so a switch from snow to rain leaves no old layer behind.
  Snow.reset();
  Rain.reset();
  if (!weather) return;
  if (weather->Kind == 1) {
    Snow = std::make_unique<TSnow>();
    Snow->Bitmap = &Composite;
    Snow->Random = &Random;
    Snow->SetCount(weather->Amount);
    Snow->Initialize();
  } else if (weather->Kind == 2) {
    Rain = std::make_unique<TRain>();
    Rain->Bitmap = &Composite;
    Rain->Random = &Random;
    Rain->SetCount(weather->Amount);
    Rain->Initialize();
  }
}

void TOverlays::DrawObjects(TAnimObjects& objects) {
  for (auto& obj : objects.Items) {
    obj->SyncPicture();
    // One view, taken after SyncPicture, serves both the mark and the drawing, so the two cannot
    // disagree.
    const TObjectView v = obj->View();
    if (!v.Displayed) continue;
    Changes.MarkDirty(TRect{v.Left, v.Top, v.Right, v.Bottom});  // objects draw inside their view only
    obj->Draw(Composite, v);
  }
}

void TOverlays::DrawWeather(const TWeatherParam& weather, int32_t speed, int32_t elapsed) {
  // Speed, fall speed and opacity are handed over every frame, but Amount is read only in
  // SetWeather.
  if (weather.Kind == 1 && Snow) {
    Snow->Elapsed = elapsed;
    Snow->Speed = speed;
    Snow->FallSpeed = weather.FallSpeed;
    Snow->Opacity = weather.Opacity;
    Snow->Animate();
    // Marked after Animate, at the new positions: X = 10.2 rounds to 10 and marks columns 9 to 12.
    for (const TSnowFlake& f : Snow->Flakes) {
      const int32_t x = Round(f.X), y = Round(f.Y);
      Changes.MarkDirty(TRect{x - 1, y - 1, x + 3, y + 3});  // the largest flake pattern
    }
  } else if (weather.Kind == 2 && Rain) {
    Rain->Elapsed = elapsed;
    Rain->Speed = speed;
    Rain->FallSpeed = weather.FallSpeed;
    Rain->DropLength = weather.DropLength;
    Rain->Opacity = weather.Opacity;
    // Only the direction matters: whole turns are taken off so that no angle overflows.
    Rain->Angle = int32_t((180 - int64_t(weather.Angle)) % 360);
    Rain->Animate();
    Changes.MarkUntracked();  // drops are long lines: the next frame copies everything
  }
}

void TOverlays::DrawClock(TClock& clock, const TTimeOfDay& time) {
  const std::optional<TClockPoint> at = clock.GetPosition(Composite.Width(), Composite.Height());
  if (!at) return;  // a corner outside 0..3 has no place for the clock
  // Captured before the face is copied, or the background would contain the clock itself.
  clock.CaptureBackground(Composite, at->X, at->Y);
  const TBitmap32& face = clock.Render(time);
  CopyRect(Composite, at->X, at->Y, face, 0, 0, clock.ClockWidth, clock.ClockHeight);
  Changes.MarkDirty(TRect{at->X, at->Y, int32_t(int64_t(at->X) + clock.ClockWidth),
                          int32_t(int64_t(at->Y) + clock.ClockHeight)});
}

}  // namespace lumi
