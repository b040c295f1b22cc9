#pragma once
// The frame composer: ripples and reflects the water regions of the background, draws the scene
// objects over it, then the snow or rain and the clock. It owns the pictures and drives the parts
// that do the work: the region layout and the ripple cache (built at Start), the wave displacer
// (the water rows of each frame), the change tracker and the overlays. Time comes only from the
// clock it is given and chance only from its own generator: the same seed and the same clock
// times give the same frames, whether the clock is the system's or a simulated one.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/FramePlan.hpp"
#include "engine/WaveMath.hpp"
#include "engine/ChangeTracker.hpp"
#include "engine/uClock.hpp"
#include "engine/Overlays.hpp"
#include "engine/RegionLayout.hpp"
#include "engine/RippleCache.hpp"
#include "engine/WaveDisplacer.hpp"
#include "objects/ObjectDriver.hpp"
#include "platform/Clock.hpp"
#include "platform/Random.hpp"
#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"

namespace lumi {

class TProject;
class TAnimObjects;

class TAnimEngine {
 public:
  static constexpr int kWaveCount = wave::kWaveCount;

  // Reads `clock` (which must outlive the engine) for the time of every frame; `seed` is the base
  // seed of the engine's generator.
  explicit TAnimEngine(IClock& clock, uint64_t seed = TRandom::kDefaultSeed);
  ~TAnimEngine();
  TAnimEngine(const TAnimEngine&) = delete;
  TAnimEngine& operator=(const TAnimEngine&) = delete;

  // Binds the project (not owned; it must outlive the engine). Must precede Start.
  void SetProject(TProject* project);
  // Prepares every table and layer for the bound project, starts the objects and renders one
  // frame that is not shown. May be repeated.
  void Start();
  // Advances the animation to the clock's now (the waves, the objects' rounds due, the weather)
  // and composes one frame.
  void RenderFrame();
  // The picture to show after RenderFrame: the Composite when anything is drawn over the water,
  // else the WaveLayer.
  TBitmap32& OutputBitmap();
  // While no screen shows the frames nothing steps anyway; let go, the objects go on from the
  // clock's now instead of catching up the time they were not shown.
  void Hold(bool hold);
  // After a gap between frames of more object rounds than this, the objects go on from the
  // frame's time; 0 takes every round (a simulated clock, which never stalls).
  uint32_t MaxCatchUpRounds = TObjectDriver::kMaxCatchUpRounds;
  // Switches the weather layer; a fresh snow or rain layer for the current frame size.
  void SetWeather(bool on);
  // Composes the frames with overlays from now on straight into `pixels`: Width x Height pixels,
  // rows `pitch` pixels apart, memory that a window shows as it is, so that nothing is left to
  // copy there. Null (or a pitch short of Width) goes back to the engine's own Composite. A new
  // place is composed whole in the next frame; the same place again changes nothing. After Start.
  void ComposeInto(TColor32* pixels, int32_t pitch);
  // The parts of OutputBitmap that may differ from the previous frame, merged into a few
  // rectangles: the rows the water wrote and what the overlays drew in this frame and the one
  // before. The whole frame after a start, a switch of the output picture or rain.
  std::span<const TRect> ChangedRects() const { return Changes.Changed(); }

  // Draws the clock layer; set before Start.
  bool ShowClock = false;
  // The picture's size as of Start.
  int32_t Height = 0, Width = 0;
  // Created with the engine; its Corner may change at any time.
  std::unique_ptr<TClock> Clock;

 private:
  friend class TAnimEngineProbe;  // the tests' window on the state below

  bool HasOverlay() const;
  void BuildReflection();
  // The steps of a frame, in this order: the water's rows as the plan says, the wave phases of
  // the next frame, the overlays, and what changed.
  void ComposeWater(const TFramePlan& plan);
  void WriteWaterRow(const TFramePlan& plan, int32_t r);
  // Row `row`'s columns that the plan copies from the WaveLayer on to the Composite.
  void CopyRow(const TFramePlan& plan, int32_t row);
  // Puts back what the overlays drew in the previous frame, from the WaveLayer.
  void RestoreOverlays(const TFramePlan& plan);
  void NoteWritten(int32_t r);
  void AdvancePhases(int32_t elapsed);
  void DrawOverlays(uint32_t now, int32_t elapsed);
  void ReportChanges(bool whole, bool overlay);
  // Copies row `row` of the WaveLayer to the Composite from column `from` up to `to` (nothing
  // when `to` <= `from`).
  void CopyOn(int32_t row, int32_t from, int32_t to);
  // The same between `left` and `right`, outside the row's water runs.
  void CopyLand(int32_t row, int32_t left, int32_t right);

  // The weather layer is on; SetWeather switches it.
  bool WeatherOn = false;
  // Playback speed in percent, the project's as of SetProject.
  int32_t Speed = 100;
  IClock& Time;
  TRandom Random;
  TObjectDriver ObjectTime;
  bool Held = false;

  std::array<int32_t, kWaveCount> Phase{};
  TBitmap32 ReflectionPicture;
  // The water over the background. While the Composite is in use, rows the water rewrites whole
  // are written there instead and stay behind here (see TRippleCache::RowRewritten).
  TBitmap32 WaveLayer;
  TBitmap32 Composite;  // a view of a window's memory after ComposeInto

  TRegionLayout Layout;
  TRippleCache Ripples;
  TWaveDisplacer Water;
  TChangeTracker Changes;
  TOverlays Overlays{Composite, Changes, Random};
  TFramePlanner Planner;

  TProject* Project = nullptr;
  TBitmap32* Background = nullptr;
  const TBitmap32* WaveMap = nullptr;
  wave::TWaveRecords Waves{};
  TAnimObjects* Objects = nullptr;
  bool ReflectionPresent = false;
  uint32_t LastTick = 0;
  // Where the water of each row goes: the WaveLayer's row, or the Composite's for a row written
  // straight into it.
  std::vector<TColor32*> WaveRows;
  std::vector<TRect> RowRuns;         // the runs of steady waves the current row wrote
  std::vector<TRect> WaterChanges;    // bands of rows around the runs of steady waves written
  std::vector<TRect> WaterReach;      // this frame's rectangles the water may have written
};

}  // namespace lumi
