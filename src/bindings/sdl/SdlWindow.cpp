#include "bindings/sdl/SdlWindow.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lumi {

namespace {

constexpr uint32_t kCoverFlags =
    SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;

// Copies the visible part of `frame` at (x, y) into `surface` and paints the rest black.
void Blit(SDL_Surface* surface, const TBitmap32& frame, int32_t x, int32_t y) {
  const SDL_Rect all{0, 0, surface->w, surface->h};
  SDL_Rect pic{x, y, frame.Width, frame.Height};
  SDL_Rect vis;
  const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  if (frame.Empty() || !SDL_IntersectRect(&all, &pic, &vis)) {
    SDL_FillRect(surface, nullptr, black);
    return;
  }
  // The four bands around the picture.
  const SDL_Rect bands[4] = {{0, 0, all.w, vis.y},
                             {0, vis.y + vis.h, all.w, all.h - vis.y - vis.h},
                             {0, vis.y, vis.x, vis.h},
                             {vis.x + vis.w, vis.y, all.w - vis.x - vis.w, vis.h}};
  for (const SDL_Rect& b : bands)
    if (b.w > 0 && b.h > 0) SDL_FillRect(surface, &b, black);

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bpp = surface->format->BytesPerPixel;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const TColor32* src = frame.Row(vis.y - y) + (vis.x - x);
  uint8_t* dst = base + size_t(vis.y) * size_t(surface->pitch) + size_t(vis.x) * size_t(bpp);
  const uint32_t fmt = surface->format->format;
  if (fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888) {
    for (int row = 0; row < vis.h; ++row)
      std::memcpy(dst + size_t(row) * size_t(surface->pitch), src + size_t(row) * size_t(frame.Width),
                  size_t(vis.w) * 4);
  } else {
    SDL_ConvertPixels(vis.w, vis.h, SDL_PIXELFORMAT_ARGB8888, src, frame.Width * 4, fmt, dst, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Copies the parts `changed` of `frame` at (x, y) into `surface`, clipped to both; appends the
// surface rectangles written to `updates`.
void BlitChanged(SDL_Surface* surface, const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed,
                 std::vector<SDL_Rect>& updates) {
  const SDL_Rect all{0, 0, surface->w, surface->h};
  const SDL_Rect pic{x, y, frame.Width, frame.Height};
  SDL_Rect vis;
  if (frame.Empty() || !SDL_IntersectRect(&all, &pic, &vis)) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bpp = surface->format->BytesPerPixel;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const uint32_t fmt = surface->format->format;
  const bool direct = fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888;
  for (const TRect& c : changed) {
    const SDL_Rect part{x + c.Left, y + c.Top, c.Right - c.Left, c.Bottom - c.Top};
    SDL_Rect r;
    if (part.w <= 0 || part.h <= 0 || !SDL_IntersectRect(&vis, &part, &r)) continue;
    const TColor32* src = frame.Row(r.y - y) + (r.x - x);
    uint8_t* dst = base + size_t(r.y) * size_t(surface->pitch) + size_t(r.x) * size_t(bpp);
    if (direct) {
      for (int row = 0; row < r.h; ++row)
        std::memcpy(dst + size_t(row) * size_t(surface->pitch), src + size_t(row) * size_t(frame.Width),
                    size_t(r.w) * 4);
    } else {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, frame.Width * 4, fmt, dst, surface->pitch);
    }
    updates.push_back(r);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool OnWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

}  // namespace

TSdlWindow::TSdlWindow(TKind kind, const std::string& title) : Kind(kind) {
  // Signals are the program's: SIGTERM and SIGINT close the window like any other close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The saver is what runs while the desktop is idle; it must not hold off the system's own
  // blanking and power saving.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
  // Software surfaces straight to X (MIT-SHM): cheaper than a GL texture per frame, and the same
  // with or without a GPU. SDL's Wayland driver has no software surface of its own: there the
  // window surface goes through SDL's renderer.
  if (!OnWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetDisplayBounds(0, &Screen) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("cannot read the screen size: ") + SDL_GetError());
  }
  uint32_t flags = SDL_WINDOW_HIDDEN;
  int x, y, w, h;
  if (kind == TKind::FullScreen) {
    // Borderless at the screen's own rectangle: covers the screen with or without a window
    // manager, and changes no video mode. A Wayland client cannot place its windows: there the
    // compositor makes it full screen (a desktop without layer-shell, such as GNOME).
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    if (OnWayland()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    x = Screen.x;
    y = Screen.y;
    w = Screen.w;
    h = Screen.h;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
    w = kDesignWidth;
    h = kDesignHeight;
    x = Screen.x + (Screen.w - w) / 2;
    y = Screen.y + (Screen.h - h) / 2;
  }
  Main = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
  if (!Main) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  }
  SDL_GetWindowSize(Main, &Width, &Height);
  if (kind == TKind::FullScreen) CoverOtherScreens();
}

TSdlWindow::~TSdlWindow() {
  for (SDL_Window* w : Covers) SDL_DestroyWindow(w);
  if (Main) SDL_DestroyWindow(Main);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlWindow::CoverOtherScreens() {
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 1; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) != 0) continue;
    const uint32_t flags = kCoverFlags | (OnWayland() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (SDL_Window* w = SDL_CreateWindow("", r.x, r.y, r.w, r.h, flags)) Covers.push_back(w);
  }
}

void TSdlWindow::PaintBlack(SDL_Window* w) {
  if (SDL_Surface* s = SDL_GetWindowSurface(w)) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w);
  }
}

void TSdlWindow::Show() {
  for (SDL_Window* w : Covers) {
    SDL_ShowWindow(w);
    PaintBlack(w);
  }
  SDL_ShowWindow(Main);
  if (Kind == TKind::FullScreen) SDL_RaiseWindow(Main);
  SDL_GetWindowSize(Main, &Width, &Height);
  PaintBlack(Main);
  RepaintAll = true;
}

void TSdlWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The form places the window on the primary screen, which need not start at the desktop's
  // origin (a laptop panel right of an external screen).
  SDL_SetWindowPosition(Main, Screen.x + left, Screen.y + top);
  SDL_SetWindowSize(Main, width, height);
  int w = 0, h = 0;
  SDL_GetWindowSize(Main, &w, &h);
  if (w != Width || h != Height) {
    Width = w;
    Height = h;
    RepaintAll = true;
    if (Form) Form->FormResize();
  }
}

void TSdlWindow::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(Main);
  if (!surface) return;
  const bool same = !RepaintAll && &frame == Painted && surface == PaintedSurface && x == PaintedX && y == PaintedY &&
                    frame.Width == PaintedWidth && frame.Height == PaintedHeight;
  Painted = &frame;
  PaintedSurface = surface;
  PaintedX = x;
  PaintedY = y;
  PaintedWidth = frame.Width;
  PaintedHeight = frame.Height;
  if (!same) {
    RepaintAll = false;
    Blit(surface, frame, x, y);
    SDL_UpdateWindowSurface(Main);
    return;
  }
  Updates.clear();
  BlitChanged(surface, frame, x, y, changed, Updates);
  if (!Updates.empty()) SDL_UpdateWindowSurfaceRects(Main, Updates.data(), int(Updates.size()));
}

void TSdlWindow::ShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void TSdlWindow::SetStayOnTop(bool onTop) { SDL_SetWindowAlwaysOnTop(Main, onTop ? SDL_TRUE : SDL_FALSE); }

void TSdlWindow::SetCaption(const std::string& caption) { SDL_SetWindowTitle(Main, caption.c_str()); }

void TSdlWindow::ProcessMessages() {
  if (Dispatching || !Form) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Dispatch(e);
}

void TSdlWindow::Dispatch(const SDL_Event& e) {
  Dispatching = true;
  auto origin = [](uint32_t windowId, int& ox, int& oy) {
    ox = oy = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowPosition(w, &ox, &oy);
  };
  switch (e.type) {
    case SDL_QUIT:
      CloseRequested = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        CloseRequested = true;
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.windowID == SDL_GetWindowID(Main)) {
        SDL_GetWindowSize(Main, &Width, &Height);
        RepaintAll = true;
        Form->FormResize();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        if (e.window.windowID == SDL_GetWindowID(Main))
          RepaintAll = true;  // the next frame repaints all of it
        else if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID))
          PaintBlack(w);
      }
      break;
    case SDL_MOUSEMOTION: {
      // Screen coordinates, so that a move from one screen's window to another's is measured
      // as the distance it really is.
      int ox, oy;
      origin(e.motion.windowID, ox, oy);
      Form->FormMouseMove(e.motion.x + ox, e.motion.y + oy);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      Form->FormMouseDown();
      break;
    case SDL_KEYDOWN:
      Form->FormKeyDown();
      break;
    default:
      break;
  }
  Dispatching = false;
}

void TSdlWindow::Run(const std::atomic<bool>* stop) {
  if (!Form) return;
  TFormEvents& form = *Form;
  SDL_Event e;
  for (;;) {
    if (CloseIfRequested(form, CloseRequested, stop)) break;
    form.DispatchNotifications();
    if (SDL_PollEvent(&e)) {
      Dispatch(e);
      continue;
    }
    bool done = true;
    if (IdleInstalled) form.AppIdle(done);
    // Nothing to do until the next event; the timeout keeps the stop flag and the music's
    // notifications answered.
    if (done && SDL_WaitEventTimeout(&e, 100)) Dispatch(e);
  }
  for (SDL_Window* w : Covers) SDL_HideWindow(w);
  SDL_HideWindow(Main);
}

}  // namespace lumi
