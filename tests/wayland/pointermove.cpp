// Moves the compositor's pointer through a virtual pointer device (wlr virtual pointer protocol),
// for the Wayland saver test: a headless compositor has no pointer of its own, and to the seat and
// its clients a virtual pointer is a pointer like any other.
//
//   lumi_pointermove < COMMANDS
//       creates the device, then for each line "COUNT DX DY" of standard input makes COUNT relative
//       moves, (DX, DY) pixels and (-DX, -DY) alternately so that the pointer stays where it was,
//       30 ms apart, each one a frame of its own, and prints "moved COUNT". The device lives until
//       the input ends, so that clients started in between see a seat with a pointer. Exit 0 when
//       the compositor took every move, 1 when it offers no virtual pointer or refused one.
//
// No Debian package ships this protocol's description, and the client needs only two of its
// requests, so its interfaces are written out here as the scanner would write them.
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

extern const wl_interface kVirtualPointer;

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_interface* kCreateWithOutputTypes[] = {&wl_seat_interface, &wl_output_interface, &kVirtualPointer};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
    {"create_virtual_pointer_with_output", "2?o?on", kCreateWithOutputTypes},
};
const wl_interface kManager = {"zwlr_virtual_pointer_manager_v1", 2, 3, kManagerRequests, 0, nullptr};

const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},         {"motion_absolute", "uuuuu", kNoTypes}, {"button", "uuu", kNoTypes},
    {"axis", "uuf", kNoTypes},           {"frame", "", kNoTypes},                {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},       {"axis_discrete", "uufi", kNoTypes},    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 2, 9, kPointerRequests, 0, nullptr};

enum : uint32_t { kCreate = 0, kManagerDestroy = 1 };
enum : uint32_t { kMotion = 0, kFrame = 4, kPointerDestroy = 8 };

struct TGlobals {
  wl_seat* Seat = nullptr;
  wl_proxy* Manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<TGlobals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->Seat)
    g->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (std::strcmp(interface, kManager.name) == 0 && !g->Manager)
    g->Manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t NowMs() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "lumi_pointermove: cannot connect to the Wayland display\n");
    return 1;
  }
  TGlobals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &g);
  wl_display_roundtrip(display);
  if (!g.Seat || !g.Manager) {
    std::fprintf(stderr, "lumi_pointermove: the compositor offers no %s\n", g.Seat ? kManager.name : "seat");
    wl_display_disconnect(display);
    return 1;
  }
  wl_proxy* pointer = wl_proxy_marshal_constructor(g.Manager, kCreate, &kVirtualPointer, g.Seat, nullptr);
  wl_display_roundtrip(display);
  int count = 0;
  double dx = 0, dy = 0;
  bool ok = true;
  while (ok && std::scanf("%d %lf %lf", &count, &dx, &dy) == 3) {
    for (int i = 0; i < count && ok; ++i) {
      const double sign = i % 2 == 0 ? 1.0 : -1.0;
      wl_proxy_marshal(pointer, kMotion, NowMs(), wl_fixed_from_double(sign * dx), wl_fixed_from_double(sign * dy));
      wl_proxy_marshal(pointer, kFrame);
      ok = wl_display_roundtrip(display) >= 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (ok) std::printf("moved %d\n", count);
    std::fflush(stdout);
  }
  if (ok) {
    wl_proxy_marshal(pointer, kPointerDestroy);
    wl_proxy_marshal(g.Manager, kManagerDestroy);
    ok = wl_display_roundtrip(display) >= 0;
  }
  const int error = ok ? 0 : wl_display_get_error(display);
  wl_proxy_destroy(pointer);
  wl_proxy_destroy(g.Manager);
  wl_seat_destroy(g.Seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (error) {
    std::fprintf(stderr, "lumi_pointermove: the compositor refused the moves (error %d)\n", error);
    return 1;
  }
  return 0;
}
