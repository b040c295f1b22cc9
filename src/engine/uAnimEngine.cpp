#include "engine/uAnimEngine.hpp"

#include <algorithm>
#include <cstring>

#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

TAnimEngine::TAnimEngine(IClock& clock, uint64_t seed)
    : Clock(std::make_unique<TClock>()), Time(clock), Random(seed) {}

TAnimEngine::~TAnimEngine() = default;

void TAnimEngine::SetProject(TProject* project) {
  Project = project;
  if (!project) return;
  Background = &project->Background;
  WaveMap = &project->WaveMap;
  for (int k = 0; k < kWaveCount; ++k) Waves[size_t(k)] = &project->GetWaveParam(k);
  Speed = project->Speed;
  Objects = &project->Objects;
}

bool TAnimEngine::HasOverlay() const { return WeatherOn || (Objects && !Objects->Items.empty()) || ShowClock; }

TBitmap32& TAnimEngine::OutputBitmap() { return HasOverlay() ? Composite : WaveLayer; }

void TAnimEngine::Start() {
  if (!Project) return;
  LastTick = Time.TickCount();
  Held = false;
  Width = Background->Width();
  Height = Background->Height();
  WaveLayer.SetSize(Width, Height);

  Clock->Color = 0xFFFFFF;
  Clock->Alpha = 180;
  if (ShowClock) {
    const int32_t side = Round(Width / 8.0);
    Clock->SetSize(side, side);
  }
  // Sized whatever the layers are, so that switching the weather on later never meets a
  // picture of the wrong size.
  Composite.SetSize(Width, Height);
  Changes.Reset(Width, Height);

  Random.Randomize(LastTick);
  Phase.fill(0);

  ReflectionPresent = false;
  for (const TWaveParam* wave : Waves) ReflectionPresent = ReflectionPresent || wave->Reflection != 0;
  if (ReflectionPresent) {
    ReflectionPicture.Assign(*Background);
  } else {
    ReflectionPicture.SetSize(0, 0);
  }
  WaveRows.assign(size_t(Height), nullptr);
  for (int32_t r = 0; r < Height; ++r) WaveRows[size_t(r)] = WaveLayer.Row(r);

  Layout.Build(*WaveMap, Width, Height);
  if (ReflectionPresent) BuildReflection();
  Layout.DrawJitter(Waves, Random);
  Ripples.Build(Layout, Waves);
  // The waves read the reflection wherever there is one: it holds the plain background elsewhere.
  Water.Bind(Layout, Ripples, Waves, ReflectionPresent ? ReflectionPicture : *Background);

  if (Objects) {
    for (auto& obj : Objects->Items) {
      obj->FrameRect = TRect{0, 0, Width, Height};
      obj->SceneWidth = Project->DesignWidth;
      obj->SceneHeight = Project->DesignHeight;
      obj->StartAnimation(LastTick, Random);
    }
  }
  ObjectTime.Start(LastTick);
  SetWeather(WeatherOn);
  RenderFrame();
  CopyRect(WaveLayer, 0, 0, *Background, 0, 0, Width, Height);
  Water.Forget();
  Changes.Reset(Width, Height);
}

void TAnimEngine::Hold(bool hold) {
  if (Held && !hold) ObjectTime.Start(Time.TickCount());
  Held = hold;
}

// The first row of each reflecting region is a mirror line: row t + i of the region shows
// background row t - 1 - i; rows with nothing above the line to show keep the background.
void TAnimEngine::BuildReflection() {
  std::array<int32_t, kWaveCount> firstRow;
  firstRow.fill(-1);
  for (int32_t r = 0; r < Height; ++r) {
    TColor32* out = ReflectionPicture.Row(r);
    const int16_t* regions = Layout.Row(r);
    for (int32_t x = 0; x < Width; ++x) {
      const int16_t k = regions[x];
      if (k < 0 || !Waves[size_t(k)]->Reflection) continue;
      if (firstRow[size_t(k)] < 0) firstRow[size_t(k)] = r;
      const int32_t s = 2 * firstRow[size_t(k)] - r - 1;
      if (s >= 0) out[x] = Background->Pixel(x, s);
    }
  }
}

void TAnimEngine::CopyOn(int32_t row, int32_t from, int32_t to) {
  if (to > from) std::memcpy(Composite.Row(row) + from, WaveLayer.Row(row) + from, size_t(to - from) * sizeof(TColor32));
}

void TAnimEngine::CopyLand(int32_t row, int32_t left, int32_t right) {
  int32_t next = 0;
  for (const TRegionRun& run : Layout.RunsOf(row)) {
    CopyOn(row, std::max(next, left), std::min(run.From, right));
    next = run.To;
  }
  CopyOn(row, std::max(next, left), right);
}

void TAnimEngine::RenderFrame() {
  if (!Project) return;
  const uint32_t now = Time.TickCount();
  const int32_t elapsed = int32_t(now - LastTick);
  LastTick = now;

  if (!Ripples.Current(Waves)) {
    Ripples.Build(Layout, Waves);
    Water.Forget();
  }
  Water.BeginFrame(Phase);
  // With overlays the Composite starts as a copy of the WaveLayer.
  const bool overlay = HasOverlay() && !WaveLayer.Empty() && Composite.Width() == WaveLayer.Width() &&
                       Composite.Height() == WaveLayer.Height();
  const TFramePlan& plan =
      Planner.Plan(Layout, Water, Ripples, Waves, Width, Height, overlay, Changes.CompositeCurrent());
  ComposeWater(plan);
  Changes.BeginOverlays(overlay);
  const bool whole = plan.CopyAll || overlay != HasOverlay();
  AdvancePhases(elapsed);
  DrawOverlays(now, elapsed);
  ReportChanges(whole, overlay);
}

void TAnimEngine::ComposeWater(const TFramePlan& plan) {
  WaterChanges.clear();
  for (int32_t r = 0; r < Height; ++r) {
    Water.StepRow(r);
    WriteWaterRow(plan, r);
    // A row is copied as soon as no later row can write into it, while it is still in the cache.
    if (plan.CopiesRows() && r >= plan.Lag) CopyRow(plan, r - plan.Lag);
  }
  if (plan.CopiesRows())
    for (int32_t row = std::max(0, Height - plan.Lag); row < Height; ++row) CopyRow(plan, row);
  if (plan.RestoreOverlays()) RestoreOverlays(plan);
}

void TAnimEngine::WriteWaterRow(const TFramePlan& plan, int32_t r) {
  const TRowKind kind = plan.Rows[size_t(r)].Kind;
  if (kind == TRowKind::Land) return;
  const bool straight = kind == TRowKind::Straight;
  WaveRows[size_t(r)] = straight ? Composite.Row(r) : WaveLayer.Row(r);
  // In the WaveLayer, the runs of steady waves (beside moving ones too) are kept while their
  // offsets stay; the runs written go on to the Composite as they are.
  Water.DisplaceRow(r, WaveRows.data(), !straight, &RowRuns);
  if (plan.CopyWrittenRuns() && !straight)
    for (const TRect& run : RowRuns) CopyOn(r, run.Left, run.Right);
  NoteWritten(r);
  // The land between the runs: while no row moves into another, only the overlays draw over it,
  // so it goes on whole only into a Composite that is not current, and otherwise where the
  // overlays' rectangles say (RestoreOverlays). Rows that move may land anywhere in their
  // region's column, so then it goes on whole, before the rows below write into it.
  if (straight && plan.LandWhole()) CopyLand(r, 0, Width);
}

void TAnimEngine::CopyRow(const TFramePlan& plan, int32_t row) {
  const TRowPlan& p = plan.Rows[size_t(row)];
  CopyOn(row, p.CopyFrom, p.CopyTo);
}

void TAnimEngine::RestoreOverlays(const TFramePlan& plan) {
  for (const TRect& d : Changes.Dirty())
    for (int32_t row = d.Top; row < d.Bottom; ++row)
      if (plan.Rows[size_t(row)].Kind != TRowKind::Straight)
        CopyOn(row, d.Left, d.Right);
      else if (!plan.RowsMove)
        CopyLand(row, d.Left, d.Right);  // its water is this frame's already
}

// The runs row r wrote, as part of a band of consecutive rows: a few rectangles for the window
// instead of a run each.
void TAnimEngine::NoteWritten(int32_t r) {
  for (const TRect& run : RowRuns) {
    TRect* band = WaterChanges.empty() ? nullptr : &WaterChanges.back();
    if (band && (band->Bottom == r || band->Bottom == r + 1)) {
      band->Left = std::min(band->Left, run.Left);
      band->Right = std::max(band->Right, run.Right);
      band->Bottom = r + 1;
    } else {
      WaterChanges.push_back(run);
    }
  }
  RowRuns.clear();
}

void TAnimEngine::AdvancePhases(int32_t elapsed) {
  for (int k = 0; k < kWaveCount; ++k) {
    const TWaveParam& p = *Waves[size_t(k)];
    // The product is a 32-bit integer, wrapping as such; the rest is real arithmetic.
    const int32_t product = int32_t(uint32_t(p.WaveSpeed) * uint32_t(elapsed));
    const int64_t d = Round64(product / 50.0 * Speed / 100.0);
    const uint32_t step = uint32_t(uint64_t(d));
    const bool backwards = p.WaveType == 0 || p.WaveType == 4 || p.WaveType == 5;
    Phase[size_t(k)] = int32_t(backwards ? uint32_t(Phase[size_t(k)]) - step : uint32_t(Phase[size_t(k)]) + step);
  }
}

void TAnimEngine::DrawOverlays(uint32_t now, int32_t elapsed) {
  if (Objects) {
    ObjectTime.AdvanceTo(*Objects, now, MaxCatchUpRounds);
    Overlays.DrawObjects(*Objects);
  }
  if (WeatherOn) Overlays.DrawWeather(Project->Weather, Speed, elapsed);
  if (ShowClock) Overlays.DrawClock(*Clock, Time.LocalTime());
}

void TAnimEngine::ReportChanges(bool whole, bool overlay) {
  // Steady waves changed the runs they wrote; the others may have changed all they reach.
  WaterReach.assign(WaterChanges.begin(), WaterChanges.end());
  for (int k = 0; k < kWaveCount; ++k)
    if (Water.Active(k) && !Water.Steady(k)) WaterReach.push_back(Layout.Reach(k, Waves[size_t(k)]->WaveType < 2));
  Changes.EndFrame(whole, overlay, &OutputBitmap(), WaterReach);
}

void TAnimEngine::ComposeInto(TColor32* pixels, int32_t pitch) {
  if (!pixels || pitch < Width || Width <= 0 || Height <= 0) {
    pixels = nullptr;
    pitch = 0;
  }
  // Composing there already (or into its own pixels, when none are given).
  const bool same = Composite.IsView() ? pixels == Composite.Row(0) && pitch == Composite.RowPitch() : !pixels;
  if (same) return;
  if (pixels)
    Composite = TBitmap32::ViewOf(pixels, Width, Height, pitch);
  else
    Composite.SetSize(Width, Height);
  // Nothing of the Composite is known any more: the next frame copies and reports it whole.
  Changes.Reset(Width, Height);
}

void TAnimEngine::SetWeather(bool on) {
  WeatherOn = on;
  Overlays.SetWeather(on && Project ? &Project->Weather : nullptr);
}

}  // namespace lumi
