#include "bindings/x11/X11Host.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/os/SystemClock.hpp"

namespace lumi {

namespace {

// Errors about a foreign window (it may vanish at any moment) must not end the process, which
// Xlib's default handler would do. The last error code is kept for the caller that syncs.
int gLastXError = 0;
int RecordXError(Display*, XErrorEvent* e) {
  gLastXError = e->error_code;
  return 0;
}

int ShiftOf(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
int BitsOf(unsigned long mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += int(mask & 1);
  return n;
}

}  // namespace

struct TX11Window::TImpl {
  Display* Dpy = nullptr;
  Window Win = 0;
  GC Gc = nullptr;
  Visual* Vis = nullptr;
  int Depth = 0;
  bool UseShm = false;
  XImage* Image = nullptr;
  XShmSegmentInfo Shm{};
  bool ShmAttached = false;
  bool DirectCopy = false;  // 32-bit pixels laid out as 0x00RRGGBB in host order

  void FreeImage() {
    if (!Image) return;
    if (ShmAttached) {
      XShmDetach(Dpy, &Shm);
      XSync(Dpy, False);
      shmdt(Shm.shmaddr);
      ShmAttached = false;
      Image->data = nullptr;
    }
    XDestroyImage(Image);
    Image = nullptr;
  }

  bool MakeShmImage(int w, int h) {
    Image = XShmCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, nullptr, &Shm, unsigned(w), unsigned(h));
    if (!Image) return false;
    Shm.shmid = shmget(IPC_PRIVATE, size_t(Image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    if (Shm.shmid < 0) {
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    Shm.shmaddr = Image->data = static_cast<char*>(shmat(Shm.shmid, nullptr, 0));
    Shm.readOnly = False;
    gLastXError = 0;
    const bool attached = Shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(Dpy, &Shm);
    XSync(Dpy, False);
    // Marked for removal at once: the segment goes when both sides have detached, also after a
    // crash.
    shmctl(Shm.shmid, IPC_RMID, nullptr);
    if (!attached || gLastXError != 0) {
      if (Shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(Shm.shmaddr);
      Image->data = nullptr;
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    ShmAttached = true;
    return true;
  }

  bool EnsureImage(int w, int h) {
    if (Image && Image->width == w && Image->height == h) return true;
    FreeImage();
    if (UseShm && MakeShmImage(w, h)) return true;
    UseShm = false;
    Image = XCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
    if (!Image) return false;
    Image->data = static_cast<char*>(std::malloc(size_t(Image->bytes_per_line) * size_t(h)));
    if (!Image->data) {
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    return true;
  }

  // Copies w x h pixels of `frame` from (fx, fy) into the image at (dx, dy).
  void Fill(const TBitmap32& frame, int fx, int fy, int dx, int dy, int w, int h) {
    if (DirectCopy && Image->bits_per_pixel == 32) {
      for (int y = 0; y < h; ++y)
        std::memcpy(Image->data + size_t(dy + y) * size_t(Image->bytes_per_line) + size_t(dx) * 4,
                    frame.Row(fy + y) + fx, size_t(w) * 4);
      return;
    }
    const unsigned long rm = Vis->red_mask, gm = Vis->green_mask, bm = Vis->blue_mask;
    const int rs = ShiftOf(rm), gs = ShiftOf(gm), bs = ShiftOf(bm);
    const int rb = BitsOf(rm), gb = BitsOf(gm), bb = BitsOf(bm);
    for (int y = 0; y < h; ++y) {
      const TColor32* row = frame.Row(fy + y) + fx;
      for (int x = 0; x < w; ++x) {
        const TColor32 c = row[x];
        const unsigned long p = ((((unsigned long)RedOf(c)) >> (8 - std::min(rb, 8))) << rs) |
                                ((((unsigned long)GreenOf(c)) >> (8 - std::min(gb, 8))) << gs) |
                                ((((unsigned long)BlueOf(c)) >> (8 - std::min(bb, 8))) << bs);
        XPutPixel(Image, dx + x, dy + y, p);
      }
    }
  }

  // What the window shows: the frame last put, where, on a window of which size. The same frame
  // at the same place only needs its changed parts.
  const TBitmap32* Shown = nullptr;
  int32_t ShownX = 0, ShownY = 0, ShownW = 0, ShownH = 0;
  // The image memory Lend gave out for a frame, and the image it belongs to.
  const TColor32* LentPixels = nullptr;
  const XImage* LentImage = nullptr;
};

bool X11DisplayOpens() {
  Display* d = XOpenDisplay(nullptr);
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

TX11Window::TX11Window(uint64_t window) : Impl(std::make_unique<TImpl>()) {
  Impl->Dpy = XOpenDisplay(nullptr);
  if (!Impl->Dpy) throw ENoDisplay(std::string("cannot open the X display '") + XDisplayName(nullptr) + "'");
  XSetErrorHandler(&RecordXError);
  Win = window ? window : uint64_t(DefaultRootWindow(Impl->Dpy));
  Impl->Win = Window(Win);
}

TX11Window::~TX11Window() {
  Impl->FreeImage();
  if (Impl->Gc) XFreeGC(Impl->Dpy, Impl->Gc);
  XCloseDisplay(Impl->Dpy);
}

TX11Window::TState TX11Window::State() {
  XWindowAttributes a;
  gLastXError = 0;
  const Status ok = XGetWindowAttributes(Impl->Dpy, Impl->Win, &a);
  if (!ok || gLastXError != 0) return TState::Gone;
  return a.map_state == IsViewable ? TState::Viewable : TState::Hidden;
}

bool TX11Window::Size(int32_t& w, int32_t& h) {
  XWindowAttributes a;
  gLastXError = 0;
  if (!XGetWindowAttributes(Impl->Dpy, Impl->Win, &a) || gLastXError != 0) return false;
  w = a.width;
  h = a.height;
  if (!Impl->Gc) {
    Impl->Vis = a.visual;
    Impl->Depth = a.depth;
    Impl->Gc = XCreateGC(Impl->Dpy, Impl->Win, 0, nullptr);
    const char* host = DisplayString(Impl->Dpy);
    // Shared memory works only with a server on this machine.
    Impl->UseShm = XShmQueryExtension(Impl->Dpy) && host && host[0] == ':';
    const bool little = ImageByteOrder(Impl->Dpy) == LSBFirst;
    Impl->DirectCopy = a.depth >= 24 && a.visual->red_mask == 0xFF0000 && a.visual->green_mask == 0xFF00 &&
                       a.visual->blue_mask == 0xFF && little;
  }
  return true;
}

void TX11Window::Put(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH) {
  PutParts(frame, x, y, windowW, windowH, {}, true);
}

void TX11Window::PutChanged(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH,
                            std::span<const TRect> changed) {
  const bool same = Impl->Shown == &frame && Impl->ShownX == x && Impl->ShownY == y && Impl->ShownW == windowW &&
                    Impl->ShownH == windowH;
  PutParts(frame, x, y, windowW, windowH, changed, !same);
}

TFrameMemory TX11Window::Lend(int32_t x, int32_t y, int32_t width, int32_t height, int32_t windowW, int32_t windowH) {
  Impl->LentPixels = nullptr;
  Impl->LentImage = nullptr;
  if (!Impl->Gc) {
    int32_t w, h;
    if (!Size(w, h)) return {};
  }
  // Only an image in shared memory that holds pixels as the frames do is worth composing into.
  if (!Impl->UseShm || !Impl->DirectCopy || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > windowW ||
      y + height > windowH || !Impl->EnsureImage(windowW, windowH) || !Impl->ShmAttached ||
      Impl->Image->bits_per_pixel != 32 || Impl->Image->bytes_per_line % 4 != 0)
    return {};
  auto* pixels = reinterpret_cast<TColor32*>(Impl->Image->data + size_t(y) * size_t(Impl->Image->bytes_per_line)) + x;
  Impl->LentPixels = pixels;
  Impl->LentImage = Impl->Image;
  return {pixels, Impl->Image->bytes_per_line / 4};
}

void TX11Window::PutParts(const TBitmap32& frame, int32_t x, int32_t y, int32_t windowW, int32_t windowH,
                          std::span<const TRect> changed, bool whole) {
  if (!Impl->Gc) {
    int32_t w, h;
    if (!Size(w, h)) return;
  }
  Display* d = Impl->Dpy;
  XSetForeground(d, Impl->Gc, BlackPixel(d, DefaultScreen(d)));
  Impl->Shown = nullptr;
  // The visible part of the frame.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(windowW, x + frame.Width()), y1 = std::min(windowH, y + frame.Height());
  const bool lent = !frame.Empty() && Impl->LentPixels && frame.Row(0) == Impl->LentPixels;
  // Composed into an image that has been replaced since: that memory is gone.
  const bool stale = lent && Impl->LentImage != Impl->Image;
  if (frame.Empty() || x1 <= x0 || y1 <= y0 || stale) {
    XFillRectangle(d, Impl->Win, Impl->Gc, 0, 0, unsigned(std::max(windowW, 1)), unsigned(std::max(windowH, 1)));
    XFlush(d);
    return;
  }
  auto fill = [&](int fx, int fy, int fw, int fh) {
    if (fw > 0 && fh > 0) XFillRectangle(d, Impl->Win, Impl->Gc, fx, fy, unsigned(fw), unsigned(fh));
  };
  if (whole) {
    fill(0, 0, windowW, y0);
    fill(0, y1, windowW, windowH - y1);
    fill(0, y0, x0, y1 - y0);
    fill(x1, y0, windowW - x1, y1 - y0);
  }
  // The image covers the window: its pixels sit where they show.
  if (!Impl->EnsureImage(windowW, windowH)) return;
  auto part = [&](int px0, int py0, int px1, int py1) {
    px0 = std::max(px0, x0);
    py0 = std::max(py0, y0);
    px1 = std::min(px1, x1);
    py1 = std::min(py1, y1);
    if (px1 <= px0 || py1 <= py0) return;
    if (!lent) Impl->Fill(frame, px0 - x, py0 - y, px0, py0, px1 - px0, py1 - py0);
    if (Impl->ShmAttached)
      XShmPutImage(d, Impl->Win, Impl->Gc, Impl->Image, px0, py0, px0, py0, unsigned(px1 - px0), unsigned(py1 - py0),
                   False);
    else
      XPutImage(d, Impl->Win, Impl->Gc, Impl->Image, px0, py0, px0, py0, unsigned(px1 - px0), unsigned(py1 - py0));
  };
  if (whole) {
    part(x0, y0, x1, y1);
  } else {
    for (const TRect& c : changed) part(x + c.Left, y + c.Top, x + c.Right, y + c.Bottom);
  }
  if (Impl->ShmAttached) {
    // The segment is reused for the next frame (and composed into): wait until the server has read it.
    XSync(d, False);
  } else {
    XFlush(d);
  }
  Impl->Shown = &frame;
  Impl->ShownX = x;
  Impl->ShownY = y;
  Impl->ShownW = windowW;
  Impl->ShownH = windowH;
}

void TX11Window::WatchStructure() {
  XWindowAttributes a;
  gLastXError = 0;
  if (!XGetWindowAttributes(Impl->Dpy, Impl->Win, &a) || gLastXError) return;
  // Only changed parts are put while the frame stays where it was: whatever another window or
  // the host's unmapping wiped must come back whole.
  XSelectInput(Impl->Dpy, Impl->Win, StructureNotifyMask | ExposureMask);
  XSync(Impl->Dpy, False);
}

bool TX11Window::Poll(TEvents& events) {
  events = {};
  bool alive = true;
  while (XPending(Impl->Dpy)) {
    XEvent e;
    XNextEvent(Impl->Dpy, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == Impl->Win) alive = false;
    if (e.type == ConfigureNotify && e.xconfigure.window == Impl->Win) events.Resized = true;
    if ((e.type == Expose && e.xexpose.window == Impl->Win) || (e.type == MapNotify && e.xmap.window == Impl->Win))
      events.Exposed = true;
  }
  if (events.Exposed) Impl->Shown = nullptr;
  return alive && gLastXError != BadWindow;
}

void TX11Window::WaitForEvents(int ms) {
  if (XPending(Impl->Dpy)) return;
  pollfd p{ConnectionNumber(Impl->Dpy), POLLIN, 0};
  ::poll(&p, 1, ms);
}

// --- host ----------------------------------------------------------------------------------------

TX11Host::TX11Host(uint64_t window) : Window(window) {
  if (!Window.Size(Width, Height)) throw std::runtime_error("no window with the id " + std::to_string(window));
  Window.WatchStructure();
}

void TX11Host::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  if (!Gone) Window.PutChanged(frame, x, y, Width, Height, changed);
}

TFrameMemory TX11Host::FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (index != 0 || Gone) return {};
  return Window.Lend(x, y, width, height, Width, Height);
}

void TX11Host::HandlePending() {
  TX11Window::TEvents events;
  if (!Window.Poll(events)) {
    Gone = true;
    CloseRequested = true;
  }
  if (!events.Resized) return;
  const int32_t oldW = Width, oldH = Height;
  if (!Window.Size(Width, Height) || (Width == oldW && Height == oldH) || !Form) return;
  // The host's window is the screen: a new size is a new screen, fitted as any other.
  Form->FormResize();
  Form->FormScreensChanged();
}

bool TX11Host::HandleEvents(uint32_t timeoutMs) {
  HandlePending();
  if (timeoutMs > 0 && !Gone) {
    Window.WaitForEvents(int(timeoutMs));
    HandlePending();
  }
  return !Gone;
}

uint32_t TX11Host::NowMs() { return SystemTickCount(); }

void TX11Host::Run(const std::atomic<bool>* stop) {
  if (Form) RunFrameLoop(*Form, *this, stop);
}

}  // namespace lumi
