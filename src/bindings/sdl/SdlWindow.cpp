#include "bindings/sdl/SdlWindow.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lumi {

namespace {

constexpr uint32_t kCoverFlags =
    SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;

// Copies the visible part of `frame` at (x, y) into `surface` (unless it is there already:
// `inPlace`) and paints the rest black.
void Blit(SDL_Surface* surface, const TBitmap32& frame, int32_t x, int32_t y, bool inPlace) {
  const SDL_Rect all{0, 0, surface->w, surface->h};
  SDL_Rect pic{x, y, frame.Width(), frame.Height()};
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
  if (inPlace) return;

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bpp = surface->format->BytesPerPixel;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const TColor32* src = frame.Row(vis.y - y) + (vis.x - x);
  uint8_t* dst = base + size_t(vis.y) * size_t(surface->pitch) + size_t(vis.x) * size_t(bpp);
  const uint32_t fmt = surface->format->format;
  if (fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888) {
    for (int row = 0; row < vis.h; ++row)
      std::memcpy(dst + size_t(row) * size_t(surface->pitch), src + size_t(row) * size_t(frame.RowPitch()),
                  size_t(vis.w) * 4);
  } else {
    SDL_ConvertPixels(vis.w, vis.h, SDL_PIXELFORMAT_ARGB8888, src, frame.RowPitch() * 4, fmt, dst, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Copies the parts `changed` of `frame` at (x, y) into `surface` (unless they are there already:
// `inPlace`), clipped to both; appends the surface rectangles to update to `updates`.
void BlitChanged(SDL_Surface* surface, const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed,
                 bool inPlace, std::vector<SDL_Rect>& updates) {
  const SDL_Rect all{0, 0, surface->w, surface->h};
  const SDL_Rect pic{x, y, frame.Width(), frame.Height()};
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
    updates.push_back(r);
    if (inPlace) continue;
    const TColor32* src = frame.Row(r.y - y) + (r.x - x);
    uint8_t* dst = base + size_t(r.y) * size_t(surface->pitch) + size_t(r.x) * size_t(bpp);
    if (direct) {
      for (int row = 0; row < r.h; ++row)
        std::memcpy(dst + size_t(row) * size_t(surface->pitch), src + size_t(row) * size_t(frame.RowPitch()),
                    size_t(r.w) * 4);
    } else {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, frame.RowPitch() * 4, fmt, dst, surface->pitch);
    }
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
    throw ENoDisplay(std::string("cannot open the display: ") + SDL_GetError());
  // Software surfaces straight to X (MIT-SHM): cheaper than a GL texture per frame, and the same
  // with or without a GPU. SDL's Wayland driver has no software surface of its own: there the
  // window surface goes through SDL's renderer.
  if (!OnWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL numbers the primary display first.
  if (SDL_GetDisplayBounds(0, &Screen) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("cannot read the screen size: ") + SDL_GetError());
  }
  uint32_t flags = SDL_WINDOW_HIDDEN;
  int x, y, w, h;
  if (kind != TKind::StandAlone) {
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
  if (kind != TKind::StandAlone) MakeOtherScreens();
}

TSdlWindow::~TSdlWindow() {
  DropOtherScreens();
  if (Main) SDL_DestroyWindow(Main);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlWindow::MakeOtherScreens() {
  const int n = SDL_GetNumVideoDisplays();
  std::vector<SDL_Rect> covered{Screen};
  for (int i = 1; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0) continue;
    // A display that mirrors another shows what that one's window shows.
    if (std::any_of(covered.begin(), covered.end(), [&](const SDL_Rect& c) { return SDL_RectEquals(&c, &r); }))
      continue;
    covered.push_back(r);
    const uint32_t flags = kCoverFlags | (OnWayland() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (SDL_Window* w = SDL_CreateWindow("", r.x, r.y, r.w, r.h, flags)) {
      TOtherScreen other;
      other.Window = w;
      SDL_GetWindowSize(w, &other.Width, &other.Height);
      Others.push_back(other);
    }
  }
}

void TSdlWindow::DropOtherScreens() {
  for (TOtherScreen& o : Others) SDL_DestroyWindow(o.Window);
  Others.clear();
}

void TSdlWindow::ShowOtherScreens() {
  for (TOtherScreen& o : Others) {
    SDL_ShowWindow(o.Window);
    SDL_GetWindowSize(o.Window, &o.Width, &o.Height);
    PaintBlack(o.Window);
    o.State.RepaintAll = true;
  }
}

void TSdlWindow::DisplaysChanged() {
  if (Kind == TKind::StandAlone) return;
  DropOtherScreens();
  MakeOtherScreens();
  if (Shown) {
    ShowOtherScreens();
    // The saver keeps the keyboard.
    SDL_RaiseWindow(Main);
  }
  if (Kind == TKind::EveryMonitor && Form) Form->FormScreensChanged();
}

TSdlWindow::TOtherScreen* TSdlWindow::OtherOfWindow(uint32_t windowId) {
  for (TOtherScreen& o : Others)
    if (SDL_GetWindowID(o.Window) == windowId) return &o;
  return nullptr;
}

void TSdlWindow::PaintBlack(SDL_Window* w) {
  if (SDL_Surface* s = SDL_GetWindowSurface(w)) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w);
  }
}

void TSdlWindow::Show() {
  ShowOtherScreens();
  SDL_ShowWindow(Main);
  if (Kind != TKind::StandAlone) SDL_RaiseWindow(Main);
  SDL_GetWindowSize(Main, &Width, &Height);
  PaintBlack(Main);
  MainState.RepaintAll = true;
  Shown = true;
}

void TSdlWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The form places the window on the primary screen, which need not start at the desktop's
  // origin (a laptop panel right of an external screen).
  int x = Screen.x + left, y = Screen.y + top;
  if (Kind == TKind::StandAlone) {
    // A scene as large as the screen would put the title bar above the top edge, where it cannot
    // be dragged: the frame's top-left corner stays on the screen's usable area.
    SDL_Rect usable;
    int borderTop = 0, borderLeft = 0;
    SDL_GetWindowBordersSize(Main, &borderTop, &borderLeft, nullptr, nullptr);
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      x = std::max(x, usable.x + borderLeft);
      y = std::max(y, usable.y + borderTop);
    }
  }
  SDL_SetWindowPosition(Main, x, y);
  SDL_SetWindowSize(Main, width, height);
  int w = 0, h = 0;
  SDL_GetWindowSize(Main, &w, &h);
  if (w != Width || h != Height) {
    Width = w;
    Height = h;
    MainState.RepaintAll = true;
    if (Form) Form->FormResize();
  }
}

int32_t TSdlWindow::CountScreens() const {
  return Kind == TKind::EveryMonitor ? 1 + int32_t(Others.size()) : 1;
}

TScreen TSdlWindow::ScreenAt(int32_t index) const {
  if (Kind == TKind::EveryMonitor && index > 0 && size_t(index) <= Others.size()) {
    const TOtherScreen& o = Others[size_t(index - 1)];
    return {o.Width, o.Height, false};
  }
  return {Width, Height, true};
}

void TSdlWindow::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  PaintOn(Main, MainState, frame, x, y, changed);
}

void TSdlWindow::PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                             std::span<const TRect> changed) {
  TSurfaceState* state = nullptr;
  if (SDL_Window* w = ScreenWindow(index, state)) PaintOn(w, *state, frame, x, y, changed);
}

SDL_Window* TSdlWindow::ScreenWindow(int32_t index, TSurfaceState*& state) {
  if (index == 0) {
    state = &MainState;
    return Main;
  }
  if (Kind == TKind::EveryMonitor && index > 0 && size_t(index) <= Others.size()) {
    TOtherScreen& o = Others[size_t(index - 1)];
    state = &o.State;
    return o.Window;
  }
  return nullptr;
}

TFrameMemory TSdlWindow::FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
  TSurfaceState* state = nullptr;
  SDL_Window* w = ScreenWindow(index, state);
  SDL_Surface* surface = w ? SDL_GetWindowSurface(w) : nullptr;
  if (state) state->Lent = nullptr;
  if (!surface || SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      x + width > surface->w || y + height > surface->h)
    return {};
  const uint32_t fmt = surface->format->format;
  if (fmt != SDL_PIXELFORMAT_RGB888 && fmt != SDL_PIXELFORMAT_ARGB8888) return {};
  auto* pixels = reinterpret_cast<TColor32*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch)) + x;
  state->Lent = surface;
  state->LentPixels = pixels;
  return {pixels, surface->pitch / 4};
}

void TSdlWindow::PaintOn(SDL_Window* w, TSurfaceState& state, const TBitmap32& frame, int32_t x, int32_t y,
                         std::span<const TRect> changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(w);
  if (!surface) return;
  const bool composedHere = !frame.Empty() && state.LentPixels && frame.Row(0) == state.LentPixels;
  if (composedHere && state.Lent != surface) {
    // Composed into a surface the window has replaced since (a resize): that memory is gone. The
    // next frame is composed into the new surface, whole.
    state.Lent = nullptr;
    state.LentPixels = nullptr;
    state.RepaintAll = true;
    PaintBlack(w);
    return;
  }
  const bool same = !state.RepaintAll && &frame == state.Painted && surface == state.Surface && x == state.X &&
                    y == state.Y && frame.Width() == state.Width && frame.Height() == state.Height;
  state.Painted = &frame;
  state.Surface = surface;
  state.X = x;
  state.Y = y;
  state.Width = frame.Width();
  state.Height = frame.Height();
  if (!same) {
    state.RepaintAll = false;
    Blit(surface, frame, x, y, composedHere);
    SDL_UpdateWindowSurface(w);
    return;
  }
  Updates.clear();
  BlitChanged(surface, frame, x, y, changed, composedHere, Updates);
  if (!Updates.empty()) SDL_UpdateWindowSurfaceRects(w, Updates.data(), int(Updates.size()));
}

void TSdlWindow::ShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void TSdlWindow::SetStayOnTop(bool onTop) { SDL_SetWindowAlwaysOnTop(Main, onTop ? SDL_TRUE : SDL_FALSE); }

void TSdlWindow::SetCaption(const std::string& caption) { SDL_SetWindowTitle(Main, caption.c_str()); }

bool TSdlWindow::HandleEvents(uint32_t timeoutMs) {
  SDL_Event e;
  if (SDL_PollEvent(&e)) {
    do Dispatch(e);
    while (SDL_PollEvent(&e));
  } else if (timeoutMs > 0 && SDL_WaitEventTimeout(&e, int(timeoutMs))) {
    Dispatch(e);
  }
  return true;
}

uint32_t TSdlWindow::NowMs() { return SDL_GetTicks(); }

void TSdlWindow::WindowEvent(const SDL_WindowEvent& e) {
  const bool isMain = e.windowID == SDL_GetWindowID(Main);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      CloseRequested = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (isMain) {
        SDL_GetWindowSize(Main, &Width, &Height);
        MainState.RepaintAll = true;
        Form->FormResize();
      } else if (TOtherScreen* o = OtherOfWindow(e.windowID)) {
        // A window manager may size the window to its display after all: the scene follows.
        const int32_t w = o->Width, h = o->Height;
        SDL_GetWindowSize(o->Window, &o->Width, &o->Height);
        o->State.RepaintAll = true;
        if (Kind == TKind::EveryMonitor && (w != o->Width || h != o->Height)) Form->FormScreensChanged();
      }
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // A screen's next frame repaints all of it; a cover is black at once.
      if (isMain) {
        MainState.RepaintAll = true;
      } else if (TOtherScreen* o = OtherOfWindow(e.windowID)) {
        if (Kind == TKind::EveryMonitor)
          o->State.RepaintAll = true;
        else
          PaintBlack(o->Window);
      }
      break;
    default:
      break;
  }
}

void TSdlWindow::Dispatch(const SDL_Event& e) {
  auto origin = [](uint32_t windowId, int& ox, int& oy) {
    ox = oy = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowPosition(w, &ox, &oy);
  };
  switch (e.type) {
    case SDL_QUIT:
      CloseRequested = true;
      break;
    case SDL_WINDOWEVENT:
      WindowEvent(e.window);
      break;
    case SDL_DISPLAYEVENT:
      if (e.display.event == SDL_DISPLAYEVENT_CONNECTED || e.display.event == SDL_DISPLAYEVENT_DISCONNECTED)
        DisplaysChanged();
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
}

void TSdlWindow::Run(const std::atomic<bool>* stop) {
  if (!Form) return;
  RunFrameLoop(*Form, *this, stop);
  for (TOtherScreen& o : Others) SDL_HideWindow(o.Window);
  SDL_HideWindow(Main);
}

}  // namespace lumi
