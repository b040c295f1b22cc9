#include "app/PreviewMode.hpp"

#include "app/PreviewPicture.hpp"
#include "platform/Clock.hpp"

namespace lumi {

namespace {
// A host that never shows its window must not keep the process (and the single-instance lock)
// forever.
constexpr uint32_t kShowTimeoutMs = 30000;
constexpr uint32_t kPollMs = 20;
}  // namespace

int PreviewMode(const std::string& exePath, IForeignWindow& window, const std::atomic<bool>* stop) {
  const uint32_t start = Clock().TickCount();
  for (;;) {
    const IForeignWindow::TState state = window.State();
    if (state == IForeignWindow::TState::Gone) return 0;
    if (state == IForeignWindow::TState::Viewable) break;
    if (Clock().TickCount() - start >= kShowTimeoutMs || (stop && stop->load())) return 0;
    Clock().Sleep(kPollMs);
  }
  int32_t w = 0, h = 0;
  if (!window.Size(w, h)) return 0;
  TBitmap32 picture;
  if (RenderPreviewPicture(exePath, w, h, picture)) window.Put(picture, 0, 0, w, h);
  return 0;
}

}  // namespace lumi
