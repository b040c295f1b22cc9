#include "app/PreviewMode.hpp"

#include <cstdio>
#include <exception>

#include "app/PlayerOptions.hpp"
#include "app/PreviewPicture.hpp"
#include "platform/Clock.hpp"
#include "bindings/x11/X11Host.hpp"

namespace lumi {

namespace {
// A host that never shows its window must not keep the process (and the single-instance lock)
// forever.
constexpr uint32_t kShowTimeoutMs = 30000;
constexpr uint32_t kPollMs = 20;
}  // namespace

int PreviewMode(const std::string& exePath, const std::string& handleText, const std::atomic<bool>* stop) {
  const auto id = ParseWindowId(handleText);
  if (!id) {
    std::fprintf(stderr, "lumiscape: '%s' is not a valid window handle\n", handleText.c_str());
    return 1;
  }
  try {
    TX11Window window(*id);
    const uint32_t start = GetTickCount();
    for (;;) {
      const TX11Window::TState state = window.State();
      if (state == TX11Window::TState::Gone) return 0;
      if (state == TX11Window::TState::Viewable) break;
      if (GetTickCount() - start >= kShowTimeoutMs || (stop && stop->load())) return 0;
      Clock().Sleep(kPollMs);
    }
    int32_t w = 0, h = 0;
    if (!window.Size(w, h)) return 0;
    TBitmap32 picture;
    if (RenderPreviewPicture(exePath, w, h, picture)) window.Put(picture, 0, 0, w, h);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumiscape: %s\n", e.what());
    return 1;
  }
}

}  // namespace lumi
