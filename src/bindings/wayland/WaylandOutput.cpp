/*
 * Puts one output's layer surface on screen and keeps its shared-memory picture current at little
 * copying cost. Listener callbacks record the output's position, scale and power and the surface's
 * size; ApplySize turns logical size and scale into device pixels and drops the buffers when the
 * result changes. Paint logs each frame's changed rectangles, then brings a free buffer up to date
 * from that log and commits it with a frame callback. FramePending holds further commits back
 * until the compositor answers. CreateSurface must run first, and a configure event must have
 * arrived before Paint does anything.
 */
#include "bindings/wayland/WaylandOutput.hpp"

#include <algorithm>
#include <cstring>

#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "output-power-client.h"
#include "platform/Clock.hpp"
#include "viewporter-client.h"

namespace lumi {

namespace {
// Once this many buffers exist and all are busy, FreeBuffer returns null and Paint skips the frame
// instead of allocating more.
constexpr size_t kMaxBuffers = 3;
// Frames whose changes are remembered for a buffer that missed them; older ones repaint whole.
constexpr size_t kHistoryDepth = 4;
constexpr uint32_t kBytesPerPixel = 4;

// Edges are inclusive, so two equal rectangles contain each other; Paint needs a tie-break for
// that case.
bool Contains(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}
}  // namespace

// --- the output's description ------------------------------------------------------------------

const wl_output_listener TWaylandOutput::OutputListener = {
    .geometry = [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                   const char*, int32_t) {
      auto* self = static_cast<TWaylandOutput*>(data);
      self->GeometryX = x;
      self->GeometryY = y;
    },
    .mode = [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
    .done =
        [](void* data, wl_output*) {
          auto* self = static_cast<TWaylandOutput*>(data);
          // Output properties arrive as a batch closed by "done". The new scale waits in
          // PendingScale until here, so a size is never computed from a half-delivered
          // description.
          self->DescribedOnce = true;
          if (self->PendingScale != self->OutputScale) {
            self->OutputScale = self->PendingScale;
            self->ApplySize();
          }
        },
    .scale = [](void* data, wl_output*, int32_t factor) { static_cast<TWaylandOutput*>(data)->PendingScale = std::max(factor, 1); },
    .name = nullptr,
    .description = nullptr,
};

TWaylandOutput::TWaylandOutput(uint32_t name, wl_output* output) : RegistryName(name), Output(output) {
  // The listeners keep this raw pointer, so the object has to stay at its address for as long as
  // the proxies live.
  wl_output_add_listener(Output, &OutputListener, this);
}

// Objects built on the surface go before the surface itself: the layer surface is its role and
// must be destroyed ahead of it.
TWaylandOutput::~TWaylandOutput() {
  DropBuffers();
  if (FrameCallback) wl_callback_destroy(FrameCallback);
  if (Power) zwlr_output_power_v1_destroy(Power);
  if (Fraction) wp_fractional_scale_v1_destroy(Fraction);
  if (Viewport) wp_viewport_destroy(Viewport);
  if (LayerSurface) zwlr_layer_surface_v1_destroy(LayerSurface);
  if (SurfaceObj) wl_surface_destroy(SurfaceObj);
  if (Output) {
    // Release tells the compositor that the output is no longer used, but older bound versions
    // lack that request; there only the local proxy can be destroyed.
    if (wl_output_get_version(Output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
      wl_output_release(Output);
    else
      wl_output_destroy(Output);
  }
}

// --- the layer surface -------------------------------------------------------------------------

const zwlr_layer_surface_v1_listener TWaylandOutput::LayerListener = {
    .configure =
        [](void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width, uint32_t height) {
          auto* self = static_cast<TWaylandOutput*>(data);
          // The acknowledgement must precede the commit that answers this configure; that commit
          // comes later, from Paint.
          zwlr_layer_surface_v1_ack_configure(surface, serial);
          self->LogicalWidth = int32_t(width);
          self->LogicalHeight = int32_t(height);
          self->ApplySize();
        },
    .closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<TWaylandOutput*>(data)->ClosedByCompositor = true; },
};

const wp_fractional_scale_v1_listener TWaylandOutput::FractionListener = {
    .preferred_scale =
        [](void* data, wp_fractional_scale_v1*, uint32_t scale) {
          auto* self = static_cast<TWaylandOutput*>(data);
          // In 120ths: 180 means a scale of 1.5.
          self->Scale120 = scale;
          self->ApplySize();
        },
};

const zwlr_output_power_v1_listener TWaylandOutput::PowerListener = {
    .mode =
        [](void* data, zwlr_output_power_v1*, uint32_t mode) {
          static_cast<TWaylandOutput*>(data)->PowerOff = mode == ZWLR_OUTPUT_POWER_V1_MODE_OFF;
        },
    // Another client controls the power: the state is unknown, frames are drawn.
    .failed =
        [](void* data, zwlr_output_power_v1* power) {
          auto* self = static_cast<TWaylandOutput*>(data);
          zwlr_output_power_v1_destroy(power);
          // Cleared so that the destructor does not destroy the same object twice.
          self->Power = nullptr;
          self->PowerOff = false;
        },
};

void TWaylandOutput::CreateSurface(const TWaylandGlobals& globals) {
  // A second call does nothing, so the surface and its helper objects are created once.
  if (LayerSurface || !globals.LayerShell || !globals.Compositor) return;
  Globals = globals;
  if (Globals.Power) {
    Power = zwlr_output_power_manager_v1_get_output_power(Globals.Power, Output);
    zwlr_output_power_v1_add_listener(Power, &PowerListener, this);
  }
  SurfaceObj = wl_compositor_create_surface(Globals.Compositor);
  // A fractional scale needs the viewport to map the buffer's device pixels onto the surface.
  if (Globals.FractionalScale && Globals.Viewporter) {
    Viewport = wp_viewporter_get_viewport(Globals.Viewporter, SurfaceObj);
    Fraction = wp_fractional_scale_manager_v1_get_fractional_scale(Globals.FractionalScale, SurfaceObj);
    wp_fractional_scale_v1_add_listener(Fraction, &FractionListener, this);
  }
  LayerSurface = zwlr_layer_shell_v1_get_layer_surface(Globals.LayerShell, SurfaceObj, Output,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumiscape");
  zwlr_layer_surface_v1_add_listener(LayerSurface, &LayerListener, this);
  zwlr_layer_surface_v1_set_anchor(LayerSurface,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Over every panel, whatever space they keep for themselves.
  zwlr_layer_surface_v1_set_exclusive_zone(LayerSurface, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(LayerSurface,
                                                   ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  // Zero by zero leaves the size to the compositor, which is only allowed with opposite edges
  // anchored, as above. The commit below carries no buffer: it asks for the first configure, and
  // attaching a picture before that would be a protocol error.
  zwlr_layer_surface_v1_set_size(LayerSurface, 0, 0);
  // A surface without input region stays opaque to the pointer; the saver wants every event.
  wl_surface_commit(SurfaceObj);
}

void TWaylandOutput::ApplySize() {
  if (LogicalWidth <= 0 || LogicalHeight <= 0) return;
  int32_t w, h;
  if (Scale120 > 0 && Viewport) {
    // Rounds to the nearest pixel: 1707 logical at scale 150 gives (256050 + 60) / 120 = 2134. The
    // 64-bit product keeps large sizes from overflowing.
    w = int32_t((int64_t(LogicalWidth) * Scale120 + 60) / 120);
    h = int32_t((int64_t(LogicalHeight) * Scale120 + 60) / 120);
  } else {
    w = LogicalWidth * OutputScale;
    h = LogicalHeight * OutputScale;
  }
  // A repeated configure or scale event with the same result keeps the buffers and their contents.
  if (w == DeviceWidth && h == DeviceHeight) return;
  DeviceWidth = w;
  DeviceHeight = h;
  SizeChanged = true;
  DropBuffers();
}

bool TWaylandOutput::TakeSizeChange() {
  const bool changed = SizeChanged;
  SizeChanged = false;
  return changed;
}

// --- buffers -----------------------------------------------------------------------------------

const wl_buffer_listener TWaylandOutput::BufferListener = {
    .release = [](void* data, wl_buffer*) { static_cast<TBuffer*>(data)->Busy = false; },
};

const wl_callback_listener TWaylandOutput::FrameListener = {
    .done =
        [](void* data, wl_callback* callback, uint32_t) {
          auto* self = static_cast<TWaylandOutput*>(data);
          wl_callback_destroy(callback);
          // A frame callback fires once. Clearing the pointer keeps the destructor off the
          // destroyed object, and clearing FramePending lets WantsFrame and Paint go ahead again.
          self->FrameCallback = nullptr;
          self->FramePending = false;
        },
};

void TWaylandOutput::DropBuffers() {
  // The compositor keeps its own mapping of a buffer it still shows; ours may go.
  for (auto& b : Buffers)
    if (b->Buffer) wl_buffer_destroy(b->Buffer);
  Buffers.clear();
}

// Prefers the free buffer with the newest picture, since it missed the fewest frames: with 7 and 9
// free, 9 is taken. A new buffer is made only when none is free; its Frame of 0 makes Paint fill
// it whole.
TWaylandOutput::TBuffer* TWaylandOutput::FreeBuffer() {
  TBuffer* best = nullptr;
  for (auto& b : Buffers)
    if (!b->Busy && (!best || b->Frame > best->Frame)) best = b.get();
  if (best || Buffers.size() >= kMaxBuffers || !Globals.Shm) return best;
  auto b = std::make_unique<TBuffer>();
  const int32_t stride = DeviceWidth * int32_t(kBytesPerPixel);
  const size_t size = size_t(stride) * size_t(DeviceHeight);
  b->Memory = std::make_unique<TSharedMemory>(size);
  wl_shm_pool* pool = wl_shm_create_pool(Globals.Shm, b->Memory->Descriptor(), int32_t(size));
  b->Buffer = wl_shm_pool_create_buffer(pool, 0, DeviceWidth, DeviceHeight, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive on the compositor's side, so the pool object can go
  // at once.
  wl_shm_pool_destroy(pool);
  // The listener holds the address of the TBuffer, which stays put when the vector grows because
  // the vector stores only pointers.
  wl_buffer_add_listener(b->Buffer, &BufferListener, b.get());
  b->Width = DeviceWidth;
  b->Height = DeviceHeight;
  Buffers.push_back(std::move(b));
  return Buffers.back().get();
}

// The frame's pixels are 0xAARRGGBB words, the layout of XRGB8888: rows copy as they are.
void TWaylandOutput::CopyRect(TBuffer& b, const TBitmap32& frame, int32_t x, int32_t y, const TRect& r) {
  // Clips to the rectangle, the picture and the buffer together. The picture may start off screen:
  // with x = -10, left becomes 0 and copying starts at the frame's column 10.
  const int32_t left = std::max({r.Left, x, 0}), right = std::min({r.Right, x + frame.Width(), b.Width});
  const int32_t top = std::max({r.Top, y, 0}), bottom = std::min({r.Bottom, y + frame.Height(), b.Height});
  if (left >= right || top >= bottom) return;
  auto* base = reinterpret_cast<TColor32*>(b.Memory->Data());
  for (int32_t row = top; row < bottom; ++row)
    std::memcpy(base + size_t(row) * size_t(b.Width) + size_t(left), frame.Row(row - y) + (left - x),
                size_t(right - left) * kBytesPerPixel);
}

void TWaylandOutput::CopyWhole(TBuffer& b, const TBitmap32& frame, int32_t x, int32_t y) {
  std::memset(b.Memory->Data(), 0, b.Memory->Size());  // black around the picture
  if (!frame.Empty()) CopyRect(b, frame, x, y, TRect{x, y, x + frame.Width(), y + frame.Height()});
}

void TWaylandOutput::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  if (!Configured() || Unmapped) return;
  // The bitmap is recognised by address, not content; new pixels in the same bitmap reach the
  // screen only through `changed`.
  const bool same = &frame == PaintedFrame && x == PaintedX && y == PaintedY && frame.Width() == PaintedWidth &&
                    frame.Height() == PaintedHeight;
  if (!same) {
    History.clear();
    // Zero marks the contents as unknown, which forces a whole copy when the buffer is next used.
    for (auto& b : Buffers) b->Frame = 0;
    PaintedFrame = &frame;
    PaintedX = x;
    PaintedY = y;
    PaintedWidth = frame.Width();
    PaintedHeight = frame.Height();
  }
  ++FrameNumber;
  std::vector<TRect> moved;
  moved.reserve(changed.size());
  for (const TRect& c : changed) moved.push_back(TRect{c.Left + x, c.Top + y, c.Right + x, c.Bottom + y});
  // Logged before the FramePending return below, so a frame that is not shown still counts as
  // missed and its changes are caught up later.
  History.push_back(std::move(moved));
  if (History.size() > kHistoryDepth) History.pop_front();
  if (FramePending) return;

  TBuffer* b = FreeBuffer();
  if (!b) return;  // every buffer still with the compositor: this frame is skipped
  // At frame 12, a buffer holding frame 10 missed 2 and needs the last two entries. One holding
  // frame 7 missed 5, more than the history's four, and is copied whole.
  const uint64_t missed = b->Frame ? FrameNumber - b->Frame : UINT64_MAX;
  if (missed > History.size()) {
    CopyWhole(*b, frame, x, y);
    wl_surface_damage_buffer(SurfaceObj, 0, 0, b->Width, b->Height);
  } else {
    // The frames a buffer missed mostly changed the same parts (the water's rows): each part
    // is copied once.
    Pending.clear();
    for (size_t i = History.size() - size_t(missed); i < History.size(); ++i)
      Pending.insert(Pending.end(), History[i].begin(), History[i].end());
    for (size_t i = 0; i < Pending.size(); ++i) {
      const TRect& r = Pending[i];
      bool covered = false;
      // A part inside a larger one is dropped wherever it stands in the list. Of equal parts only
      // the first survives: for indices 0 and 1, j < i holds only for the second.
      for (size_t j = 0; j < Pending.size() && !covered; ++j)
        covered = j != i && Contains(Pending[j], r) && (!Contains(r, Pending[j]) || j < i);
      if (covered) continue;
      CopyRect(*b, frame, x, y, r);
      wl_surface_damage_buffer(SurfaceObj, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
  }
  b->Frame = FrameNumber;
  b->Busy = true;
  // The same condition as in ApplySize, so the buffer's size and the way it is mapped agree. The
  // viewport does all the scaling here, hence a buffer scale of 1.
  if (Viewport && Scale120 > 0) {
    wl_surface_set_buffer_scale(SurfaceObj, 1);
    wp_viewport_set_destination(Viewport, LogicalWidth, LogicalHeight);
  } else {
    wl_surface_set_buffer_scale(SurfaceObj, OutputScale);
  }
  wl_surface_attach(SurfaceObj, b->Buffer, 0, 0);
  // The callback request belongs to the surface's pending state, so it must be made before the
  // commit to be tied to this frame.
  FrameCallback = wl_surface_frame(SurfaceObj);
  wl_callback_add_listener(FrameCallback, &FrameListener, this);
  FramePending = true;
  FrameAskedAt = Clock().TickCount();
  wl_surface_commit(SurfaceObj);
}

// Committing a null buffer removes the picture. Unmapped is not reset afterwards, so Paint and
// WantsFrame stay inactive for this output from then on.
void TWaylandOutput::Unmap() {
  if (!SurfaceObj || Unmapped) return;
  Unmapped = true;
  wl_surface_attach(SurfaceObj, nullptr, 0, 0);
  wl_surface_commit(SurfaceObj);
}

}  // namespace lumi
