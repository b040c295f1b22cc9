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

  void Fill(const TColor32* src, int w, int h, int srcStride) {
    if (DirectCopy && Image->bits_per_pixel == 32) {
      for (int y = 0; y < h; ++y)
        std::memcpy(Image->data + size_t(y) * size_t(Image->bytes_per_line), src + size_t(y) * size_t(srcStride),
                    size_t(w) * 4);
      return;
    }
    const unsigned long rm = Vis->red_mask, gm = Vis->green_mask, bm = Vis->blue_mask;
    const int rs = ShiftOf(rm), gs = ShiftOf(gm), bs = ShiftOf(bm);
    const int rb = BitsOf(rm), gb = BitsOf(gm), bb = BitsOf(bm);
    for (int y = 0; y < h; ++y) {
      const TColor32* row = src + size_t(y) * size_t(srcStride);
      for (int x = 0; x < w; ++x) {
        const TColor32 c = row[x];
        const unsigned long p = ((((unsigned long)RedOf(c)) >> (8 - std::min(rb, 8))) << rs) |
                                ((((unsigned long)GreenOf(c)) >> (8 - std::min(gb, 8))) << gs) |
                                ((((unsigned long)BlueOf(c)) >> (8 - std::min(bb, 8))) << bs);
        XPutPixel(Image, x, y, p);
      }
    }
  }
};

TX11Window::TX11Window(uint64_t window) : Impl(std::make_unique<TImpl>()) {
  Impl->Dpy = XOpenDisplay(nullptr);
  if (!Impl->Dpy) throw std::runtime_error("cannot open the X display");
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
  if (!Impl->Gc) {
    int32_t w, h;
    if (!Size(w, h)) return;
  }
  Display* d = Impl->Dpy;
  XSetForeground(d, Impl->Gc, BlackPixel(d, DefaultScreen(d)));
  // The visible part of the frame.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(windowW, x + frame.Width), y1 = std::min(windowH, y + frame.Height);
  if (frame.Empty() || x1 <= x0 || y1 <= y0) {
    XFillRectangle(d, Impl->Win, Impl->Gc, 0, 0, unsigned(std::max(windowW, 1)), unsigned(std::max(windowH, 1)));
    XFlush(d);
    return;
  }
  auto fill = [&](int fx, int fy, int fw, int fh) {
    if (fw > 0 && fh > 0) XFillRectangle(d, Impl->Win, Impl->Gc, fx, fy, unsigned(fw), unsigned(fh));
  };
  fill(0, 0, windowW, y0);
  fill(0, y1, windowW, windowH - y1);
  fill(0, y0, x0, y1 - y0);
  fill(x1, y0, windowW - x1, y1 - y0);
  const int w = x1 - x0, h = y1 - y0;
  if (!Impl->EnsureImage(w, h)) return;
  Impl->Fill(frame.Row(y0 - y) + (x0 - x), w, h, frame.Width);
  if (Impl->ShmAttached) {
    XShmPutImage(d, Impl->Win, Impl->Gc, Impl->Image, 0, 0, x0, y0, unsigned(w), unsigned(h), False);
    // The segment is reused for the next frame: wait until the server has read it.
    XSync(d, False);
  } else {
    XPutImage(d, Impl->Win, Impl->Gc, Impl->Image, 0, 0, x0, y0, unsigned(w), unsigned(h));
    XFlush(d);
  }
}

void TX11Window::WatchStructure() {
  XWindowAttributes a;
  gLastXError = 0;
  if (!XGetWindowAttributes(Impl->Dpy, Impl->Win, &a) || gLastXError) return;
  XSelectInput(Impl->Dpy, Impl->Win, StructureNotifyMask);
  XSync(Impl->Dpy, False);
}

bool TX11Window::Poll(bool& resized) {
  resized = false;
  bool alive = true;
  while (XPending(Impl->Dpy)) {
    XEvent e;
    XNextEvent(Impl->Dpy, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == Impl->Win) alive = false;
    if (e.type == ConfigureNotify && e.xconfigure.window == Impl->Win) resized = true;
  }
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

void TX11Host::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect>) {
  if (!Gone) Window.Put(frame, x, y, Width, Height);
}

void TX11Host::ProcessMessages() {
  bool resized = false;
  if (!Window.Poll(resized)) {
    Gone = true;
    CloseRequested = true;
  }
  if (resized && Window.Size(Width, Height) && Form) Form->FormResize();
}

void TX11Host::Run(const std::atomic<bool>* stop) {
  if (!Form) return;
  for (;;) {
    if (stop && stop->load()) CloseRequested = true;  // as it stood before this turn's events
    ProcessMessages();
    if (CloseIfRequested(*Form, CloseRequested, nullptr)) return;
    Form->DispatchNotifications();
    bool done = true;
    if (IdleInstalled) Form->AppIdle(done);
    if (done) Window.WaitForEvents(100);
  }
}

}  // namespace lumi
