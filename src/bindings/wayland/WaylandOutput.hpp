#pragma once
// One output of a Wayland compositor and the saver's layer surface on it: the OVERLAY layer,
// anchored to every edge, keyboard focus its own, drawn from shared-memory buffers of the
// output's device pixels, one buffer per frame the compositor asks for.
#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "platform/TBitmap32.hpp"
#include "platform/TRect.hpp"
#include "platform/os/SharedMemory.hpp"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;
struct wp_fractional_scale_v1_listener;
struct zwlr_output_power_manager_v1;
struct zwlr_output_power_v1;
struct zwlr_output_power_v1_listener;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

namespace lumi {

// The compositor's globals a surface is made with.
struct TWaylandGlobals {
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  zwlr_layer_shell_v1* LayerShell = nullptr;
  wp_viewporter* Viewporter = nullptr;
  wp_fractional_scale_manager_v1* FractionalScale = nullptr;
  zwlr_output_power_manager_v1* Power = nullptr;
};

class TWaylandOutput {
 public:
  // Takes the bound output; listens to its description at once.
  TWaylandOutput(uint32_t name, wl_output* output);
  ~TWaylandOutput();
  TWaylandOutput(const TWaylandOutput&) = delete;
  TWaylandOutput& operator=(const TWaylandOutput&) = delete;

  // Makes the layer surface once the output has described itself.
  void CreateSurface(const TWaylandGlobals& globals);
  bool HasSurface() const { return LayerSurface != nullptr; }

  uint32_t Name() const { return RegistryName; }
  wl_surface* Surface() const { return SurfaceObj; }
  // The output has sent its description (the first "done").
  bool Described() const { return DescribedOnce; }
  // The compositor has given the surface its size.
  bool Configured() const { return DeviceWidth > 0 && DeviceHeight > 0; }
  // Configured, powered, and the compositor waits for a frame (no frame callback pending). Some
  // compositors go on answering frame callbacks of an output switched off.
  bool WantsFrame() const { return Configured() && !FramePending && !Unmapped && !PowerOff; }
  int32_t Width() const { return DeviceWidth; }
  int32_t Height() const { return DeviceHeight; }
  // The output's top-left corner in the compositor's space, in logical pixels.
  int32_t Left() const { return GeometryX; }
  int32_t Top() const { return GeometryY; }
  // Set when the device size changed since the last call.
  bool TakeSizeChange();
  // The compositor closed the surface.
  bool Closed() const { return ClosedByCompositor; }
  // The compositor reports the output's power off.
  bool PoweredOff() const { return PowerOff; }
  // The compositor has not answered the last frame for `stallMs` (the output is off or the
  // surface hidden, whatever the output's power says).
  bool Stalled(uint32_t now, uint32_t stallMs) const { return FramePending && now - FrameAskedAt >= stallMs; }

  // Shows `frame` at (x, y) in device pixels, black around it, when the compositor waits for a
  // frame; else only remembers what changed for the next frame it shows. `changed` is in the
  // frame's coordinates (see IWindowHost::Paint).
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed);
  // Takes the picture off the output (the desktop shows again at once).
  void Unmap();

 private:
  struct TBuffer {
    std::unique_ptr<TSharedMemory> Memory;
    wl_buffer* Buffer = nullptr;
    int32_t Width = 0, Height = 0;
    bool Busy = false;     // the compositor reads it
    uint64_t Frame = 0;    // the frame it holds; 0: unknown
  };

  void ApplySize();
  TBuffer* FreeBuffer();
  void DropBuffers();
  void CopyWhole(TBuffer& b, const TBitmap32& frame, int32_t x, int32_t y);
  void CopyRect(TBuffer& b, const TBitmap32& frame, int32_t x, int32_t y, const TRect& screenRect);

  static const wl_output_listener OutputListener;
  static const wl_buffer_listener BufferListener;
  static const wl_callback_listener FrameListener;
  static const ::zwlr_layer_surface_v1_listener LayerListener;
  static const ::wp_fractional_scale_v1_listener FractionListener;
  static const ::zwlr_output_power_v1_listener PowerListener;

  uint32_t RegistryName;
  wl_output* Output;
  TWaylandGlobals Globals;
  wl_surface* SurfaceObj = nullptr;
  zwlr_layer_surface_v1* LayerSurface = nullptr;
  wp_viewport* Viewport = nullptr;
  wp_fractional_scale_v1* Fraction = nullptr;
  wl_callback* FrameCallback = nullptr;
  zwlr_output_power_v1* Power = nullptr;

  int32_t GeometryX = 0, GeometryY = 0;
  int32_t OutputScale = 1, PendingScale = 1;
  uint32_t Scale120 = 0;  // the fractional scale in 120ths; 0: none offered
  int32_t LogicalWidth = 0, LogicalHeight = 0;
  int32_t DeviceWidth = 0, DeviceHeight = 0;
  bool DescribedOnce = false;
  bool SizeChanged = false;
  bool FramePending = false;
  uint32_t FrameAskedAt = 0;  // program clock
  bool ClosedByCompositor = false;
  bool Unmapped = false;
  bool PowerOff = false;

  std::vector<std::unique_ptr<TBuffer>> Buffers;
  // What the buffers may lack: the frame number of the last paint, and the screen rectangles that
  // changed in each of the last frames, newest last. A paint of another frame or place starts over.
  uint64_t FrameNumber = 0;
  std::deque<std::vector<TRect>> History;
  std::vector<TRect> Pending;  // the parts one paint copies
  const TBitmap32* PaintedFrame = nullptr;
  int32_t PaintedX = 0, PaintedY = 0, PaintedWidth = 0, PaintedHeight = 0;
};

}  // namespace lumi
