#include "bindings/wayland/WaylandHost.hpp"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "bindings/wayland/WaylandOutput.hpp"
#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "output-power-client.h"
#include "platform/Clock.hpp"
#include "platform/os/SharedMemory.hpp"
#include "platform/os/SystemClock.hpp"
#include "viewporter-client.h"

namespace lumi {

namespace {
// The protocol versions this client speaks; the compositor's lower ones are taken as they are.
constexpr uint32_t kCompositorVersion = 4;  // damage in buffer coordinates
constexpr uint32_t kOutputVersion = 3;      // scale, done, release
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
// A surface the compositor closed while its output stays is the compositor ending the saver; an
// output that leaves closes its surface just before it goes. This long tells the two apart.
constexpr uint32_t kCloseGraceMs = 300;
// A compositor answers a frame within a refresh or two; one that has not for this long shows
// the surface nowhere.
constexpr uint32_t kStallMs = 1000;
// The longest wait for an event while no frame is wanted: the stop flag and the music's
// notifications are looked at this often.
// Round trips at start for every output to describe itself and every surface to get its size.
constexpr int kStartRoundTrips = 8;

// Seat devices have a release request from version 3 on; before it only the proxy goes.
template <typename T>
void ReleaseProxy(T* proxy, void (*release)(T*), void (*destroy)(T*)) {
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(proxy)) >= 3)
    release(proxy);
  else
    destroy(proxy);
}

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* iface, uint32_t offered, uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, iface, std::min(offered, wanted)));
}
}  // namespace

bool WaylandDisplayReachable() {
  wl_display* d = wl_display_connect(nullptr);
  if (!d) return false;
  wl_display_disconnect(d);
  return true;
}

// The C callbacks of the compositor's events, in one place with access to the host.
struct TWaylandListeners {
  static const wl_registry_listener Registry;
  static const wl_seat_listener Seat;
  static const wl_keyboard_listener Keyboard;
  static const wl_pointer_listener Pointer;
  static const wl_touch_listener Touch;

  static TWaylandHost& Host(void* data) { return *static_cast<TWaylandHost*>(data); }
  static void Key(TWaylandHost& h) {
    if (h.Form) h.Form->FormKeyDown();
  }
  static void Button(TWaylandHost& h) {
    if (h.Form) h.Form->FormMouseDown();
  }
};

const wl_registry_listener TWaylandListeners::Registry = {
    .global =
        [](void* data, wl_registry* registry, uint32_t name, const char* iface, uint32_t version) {
          TWaylandHost& h = Host(data);
          TWaylandGlobals& g = *h.Globals;
          const std::string_view i(iface);
          if (i == wl_compositor_interface.name) {
            g.Compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
          } else if (i == wl_shm_interface.name) {
            g.Shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
          } else if (i == zwlr_layer_shell_v1_interface.name) {
            g.LayerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version,
                                                     kLayerShellVersion);
            h.LayerShellVersion = std::min(version, kLayerShellVersion);
          } else if (i == wp_viewporter_interface.name) {
            g.Viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
          } else if (i == wp_fractional_scale_manager_v1_interface.name) {
            g.FractionalScale = Bind<wp_fractional_scale_manager_v1>(
                registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
          } else if (i == zwlr_output_power_manager_v1_interface.name) {
            g.Power = Bind<zwlr_output_power_manager_v1>(registry, name, &zwlr_output_power_manager_v1_interface,
                                                         version, 1);
          } else if (i == wl_seat_interface.name && !h.Seat) {
            // One seat is the user at the desk; a second seat's input is not looked at.
            h.Seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
            h.SeatName = name;
            wl_seat_add_listener(h.Seat, &Seat, &h);
          } else if (i == wl_output_interface.name) {
            h.AddOutput(name, version);
          }
        },
    .global_remove = [](void* data, wl_registry*, uint32_t name) { Host(data).RemoveGlobal(name); },
};

const wl_seat_listener TWaylandListeners::Seat = {
    .capabilities = [](void* data, wl_seat*, uint32_t caps) { Host(data).SetSeatCapabilities(caps); },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_keyboard_listener TWaylandListeners::Keyboard = {
    // The key map is not needed: any key ends the saver.
    .keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { CloseDescriptor(fd); },
    .enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    .leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    .key =
        [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
          if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Key(Host(data));
        },
    .modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
};

const wl_pointer_listener TWaylandListeners::Pointer = {
    .enter =
        [](void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
          TWaylandHost& h = Host(data);
          h.PointerSurface = surface;
          // The pointer's arrival is no move of the user's: it only hides the cursor.
          if (h.CursorHidden) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        },
    .leave = [](void* data, wl_pointer*, uint32_t, wl_surface*) { Host(data).PointerSurface = nullptr; },
    .motion =
        [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
          Host(data).PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
    .button =
        [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
          if (state == WL_POINTER_BUTTON_STATE_PRESSED) Button(Host(data));
        },
    // A wheel turn is a button under X11, where it ends the saver too.
    .axis = [](void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) { Button(Host(data)); },
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = nullptr,
};

const wl_touch_listener TWaylandListeners::Touch = {
    .down = [](void* data, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t,
               wl_fixed_t) { Button(Host(data)); },
    .up = [](void*, wl_touch*, uint32_t, uint32_t, int32_t) {},
    .motion = [](void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {},
    .frame = [](void*, wl_touch*) {},
    .cancel = [](void*, wl_touch*) {},
    .shape = nullptr,
    .orientation = nullptr,
};

// --- the connection ----------------------------------------------------------------------------

TWaylandHost::TWaylandHost() : Globals(std::make_unique<TWaylandGlobals>()) {
  Display = wl_display_connect(nullptr);
  if (!Display) throw std::runtime_error("cannot connect to the Wayland compositor (WAYLAND_DISPLAY)");
  try {
    Registry = wl_display_get_registry(Display);
    wl_registry_add_listener(Registry, &TWaylandListeners::Registry, this);
    wl_display_roundtrip(Display);
    if (!Globals->LayerShell)
      throw TNoLayerShell("the compositor offers no layer-shell (zwlr_layer_shell_v1)");
    if (!Globals->Compositor || !Globals->Shm)
      throw std::runtime_error("the Wayland compositor offers no surfaces or shared memory");
    Started = true;
    for (int i = 0; i < kStartRoundTrips; ++i) {
      CreateSurfaces();
      const bool all = std::all_of(Outputs.begin(), Outputs.end(),
                                   [](const auto& o) { return o->HasSurface() && o->Configured(); });
      if (all && !Outputs.empty()) break;
      if (wl_display_roundtrip(Display) < 0) throw std::runtime_error("the Wayland compositor went away");
    }
    RefreshScreens();
    if (Screens.empty()) throw std::runtime_error("the Wayland compositor has no output to show the scene on");
  } catch (...) {
    Outputs.clear();
    wl_display_disconnect(Display);
    Display = nullptr;
    throw;
  }
}

TWaylandHost::~TWaylandHost() {
  Screens.clear();
  Outputs.clear();
  SetSeatCapabilities(0);
  if (Seat) wl_seat_destroy(Seat);
  if (Globals->Power) zwlr_output_power_manager_v1_destroy(Globals->Power);
  if (Globals->FractionalScale) wp_fractional_scale_manager_v1_destroy(Globals->FractionalScale);
  if (Globals->Viewporter) wp_viewporter_destroy(Globals->Viewporter);
  if (Globals->LayerShell) {
    // Before version 3 the global has no destroy request: only the proxy goes.
    if (LayerShellVersion >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
      zwlr_layer_shell_v1_destroy(Globals->LayerShell);
    else
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(Globals->LayerShell));
  }
  if (Globals->Shm) wl_shm_destroy(Globals->Shm);
  if (Globals->Compositor) wl_compositor_destroy(Globals->Compositor);
  if (Registry) wl_registry_destroy(Registry);
  if (Display) {
    wl_display_flush(Display);
    wl_display_disconnect(Display);
  }
}

void TWaylandHost::AddOutput(uint32_t name, uint32_t version) {
  auto* output = Bind<wl_output>(Registry, name, &wl_output_interface, version, kOutputVersion);
  Outputs.push_back(std::make_unique<TWaylandOutput>(name, output));
  // Its surface comes once it has described itself (its scale); see CreateSurfaces.
}

void TWaylandHost::RemoveGlobal(uint32_t name) {
  if (Seat && name == SeatName) {
    SetSeatCapabilities(0);
    wl_seat_destroy(Seat);
    Seat = nullptr;
    return;
  }
  auto it = std::find_if(Outputs.begin(), Outputs.end(), [&](const auto& o) { return o->Name() == name; });
  if (it == Outputs.end()) return;
  if ((*it)->Surface() == PointerSurface) PointerSurface = nullptr;
  Screens.erase(std::remove(Screens.begin(), Screens.end(), it->get()), Screens.end());
  Outputs.erase(it);
  ScreensDirty = true;
}

void TWaylandHost::SetSeatCapabilities(uint32_t caps) {
  const bool keys = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER,
             touch = caps & WL_SEAT_CAPABILITY_TOUCH;
  if (keys && !Keyboard) {
    Keyboard = wl_seat_get_keyboard(Seat);
    wl_keyboard_add_listener(Keyboard, &TWaylandListeners::Keyboard, this);
  } else if (!keys && Keyboard) {
    ReleaseProxy(Keyboard, wl_keyboard_release, wl_keyboard_destroy);
    Keyboard = nullptr;
  }
  if (pointer && !Pointer) {
    Pointer = wl_seat_get_pointer(Seat);
    wl_pointer_add_listener(Pointer, &TWaylandListeners::Pointer, this);
  } else if (!pointer && Pointer) {
    ReleaseProxy(Pointer, wl_pointer_release, wl_pointer_destroy);
    Pointer = nullptr;
    PointerSurface = nullptr;
  }
  if (touch && !Touch) {
    Touch = wl_seat_get_touch(Seat);
    wl_touch_add_listener(Touch, &TWaylandListeners::Touch, this);
  } else if (!touch && Touch) {
    ReleaseProxy(Touch, wl_touch_release, wl_touch_destroy);
    Touch = nullptr;
  }
}

void TWaylandHost::CreateSurfaces() {
  if (!Started) return;
  for (auto& o : Outputs)
    if (o->Described() && !o->HasSurface()) o->CreateSurface(*Globals);
  wl_display_flush(Display);
}

void TWaylandHost::RefreshScreens() {
  const uint32_t tick = Clock().TickCount();
  std::vector<TWaylandOutput*> now;
  for (auto& o : Outputs) {
    if (o->TakeSizeChange()) ScreensDirty = true;
    // An output switched off, or one whose frames the compositor stopped asking for, is no
    // screen: the scene it showed waits, and costs nothing.
    if (o->HasSurface() && o->Configured() && !o->Closed() && !o->PoweredOff() && !o->Stalled(tick, kStallMs))
      now.push_back(o.get());
  }
  if (now != Screens) ScreensDirty = true;
  Screens = std::move(now);
}

void TWaylandHost::CheckClosedSurfaces() {
  const bool anyClosed = std::any_of(Outputs.begin(), Outputs.end(), [](const auto& o) { return o->Closed(); });
  if (!anyClosed) {
    ClosedSeen = false;
    return;
  }
  const uint32_t now = Clock().TickCount();
  if (!ClosedSeen) {
    ClosedSeen = true;
    ClosedSince = now;
  } else if (now - ClosedSince >= kCloseGraceMs) {
    CloseRequested = true;
  }
}

// --- the screens -------------------------------------------------------------------------------

int32_t TWaylandHost::ClientWidth() const { return Screens.empty() ? kDesignWidth : Screens.front()->Width(); }
int32_t TWaylandHost::ClientHeight() const { return Screens.empty() ? kDesignHeight : Screens.front()->Height(); }
int32_t TWaylandHost::CountScreens() const { return int32_t(Screens.size()); }

TScreen TWaylandHost::ScreenAt(int32_t index) const {
  if (index < 0 || size_t(index) >= Screens.size()) return {};
  // No output is the primary one on Wayland: each shows all of the scene.
  return {Screens[size_t(index)]->Width(), Screens[size_t(index)]->Height(), true};
}

void TWaylandHost::PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                               std::span<const TRect> changed) {
  if (index < 0 || size_t(index) >= Screens.size()) return;
  Screens[size_t(index)]->Paint(frame, x, y, changed);
}

bool TWaylandHost::AnyWantsFrame() const {
  return std::any_of(Screens.begin(), Screens.end(), [](const TWaylandOutput* o) { return o->WantsFrame(); });
}

TWaylandOutput* TWaylandHost::OutputOfSurface(wl_surface* surface) const {
  for (const auto& o : Outputs)
    if (o->Surface() == surface) return o.get();
  return nullptr;
}

void TWaylandHost::PointerMoved(double x, double y) {
  if (!Form) return;
  // In the compositor's space, so that a move from one output's surface to another's counts as
  // the distance it is.
  const TWaylandOutput* o = OutputOfSurface(PointerSurface);
  const int32_t left = o ? o->Left() : 0, top = o ? o->Top() : 0;
  Form->FormMouseMove(left + int32_t(std::lround(x)), top + int32_t(std::lround(y)));
}

// --- the event loop ----------------------------------------------------------------------------

bool TWaylandHost::Pump(int32_t timeoutMs) {
  if (!Display) return false;
  bool alive = true;
  while (wl_display_prepare_read(Display) != 0) {
    if (wl_display_dispatch_pending(Display) < 0) {
      alive = false;
      break;
    }
  }
  if (alive) {
    wl_display_flush(Display);
    if (WaitReadable(wl_display_get_fd(Display), timeoutMs)) {
      if (wl_display_read_events(Display) < 0) alive = false;
    } else {
      wl_display_cancel_read(Display);
    }
    if (alive && wl_display_dispatch_pending(Display) < 0) alive = false;
  }
  if (wl_display_get_error(Display) != 0) alive = false;
  if (alive) {
    CreateSurfaces();
    RefreshScreens();
  }
  return alive;
}

bool TWaylandHost::HandleEvents(uint32_t timeoutMs) {
  // The compositor going away ends the saver like any close.
  if (!Pump(int32_t(timeoutMs))) return false;
  CheckClosedSurfaces();
  if (ScreensDirty && Form) {
    ScreensDirty = false;
    Form->FormScreensChanged();
  }
  return true;
}

void TWaylandHost::FramePainted() { wl_display_flush(Display); }

uint32_t TWaylandHost::NowMs() { return SystemTickCount(); }

void TWaylandHost::Show() { wl_display_flush(Display); }

void TWaylandHost::Run(const std::atomic<bool>* stop) {
  if (!Form) return;
  RunFrameLoop(*Form, *this, stop);
  // The desktop shows again at once, before the scene's files are cleaned up.
  for (auto& o : Outputs) o->Unmap();
  if (Display) wl_display_roundtrip(Display);
}

}  // namespace lumi
