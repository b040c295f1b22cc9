/*
 * Hands a player run test doubles in place of real windows, audio and dialogs, and logs each
 * request as one line of text in Calls. Saver window and audio requests return small wrappers
 * around the fixture's fakes, so the caller can own and destroy what it gets while the test goes
 * on inspecting the fake behind it. A request is logged before a configured failure is thrown, so
 * a test sees the attempt as well as the error.
 */
#include "FakePlayerPlatform.hpp"

#include <stdexcept>

#include "platform/FileNames.hpp"

namespace lumi::test {

namespace {
// The fixture's fake window handed out as a window the flow owns.
class TWindowProxy final : public IWindowHost {
 public:
  // Keeps only a reference, so the window passed in must outlive the proxy; destroying the proxy
  // leaves that window untouched.
  explicit TWindowProxy(IWindowHost& window) : W(window) {}
  void Attach(TFormEvents& form) override { W.Attach(form); }
  void Show() override { W.Show(); }
  void Run(const std::atomic<bool>* stop) override { W.Run(stop); }
  int32_t ClientWidth() const override { return W.ClientWidth(); }
  int32_t ClientHeight() const override { return W.ClientHeight(); }
  int32_t ScreenWidth() const override { return W.ScreenWidth(); }
  int32_t ScreenHeight() const override { return W.ScreenHeight(); }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    W.SetBounds(left, top, width, height);
  }
  void Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) override {
    W.Paint(frame, x, y, changed);
  }
  void RequestClose() override { W.RequestClose(); }
  void ShowCursor(bool visible) override { W.ShowCursor(visible); }
  void SetStayOnTop(bool onTop) override { W.SetStayOnTop(onTop); }
  void SetCaption(const std::string& caption) override { W.SetCaption(caption); }
  void SetIdleHandler(bool installed) override { W.SetIdleHandler(installed); }

 private:
  IWindowHost& W;
};

// A host that closed its preview window before the picture came.
class TGoneWindow final : public IForeignWindow {
 public:
  TState State() override { return TState::Gone; }
  // Fails without writing to either argument, so the caller's width and height keep whatever they
  // held before.
  bool Size(int32_t&, int32_t&) override { return false; }
  void Put(const TBitmap32&, int32_t, int32_t, int32_t, int32_t) override {}
};

class TFakeAudio final : public IPlayerAudio {
 public:
  TFakeAudio(TFakeSound& sound, TFakeMusic& music) : S(sound), M(music) {}
  ISoundBackend& Sound() override { return S; }
  IMusicPlayer& Music() override { return M; }

 private:
  TFakeSound& S;
  TFakeMusic& M;
};
}  // namespace

std::unique_ptr<IWindowHost> TFakePlayerPlatform::MakeSaverWindow(const TSaverWindowRequest& request) {
  switch (request.Placement) {
    case TSaverPlacement::FullScreen: Calls.push_back("saver window: full screen"); break;
    case TSaverPlacement::StandAlone: Calls.push_back("saver window: stand-alone"); break;
    case TSaverPlacement::HostWindow: Calls.push_back("saver window: host " + std::to_string(request.HostWindow)); break;
  }
  // Extends the entry the switch has just pushed, so one request stays one line, as in "saver
  // window: full screen, every monitor".
  if (request.AllMonitors) Calls.back() += ", every monitor";
  if (!WindowFailure.empty()) throw std::runtime_error(WindowFailure);
  return std::make_unique<TWindowProxy>(Window);
}

std::unique_ptr<IForeignWindow> TFakePlayerPlatform::MakePreviewWindow(uint64_t id) {
  Calls.push_back("preview window " + std::to_string(id));
  if (!PreviewWindowFailure.empty()) throw std::runtime_error(PreviewWindowFailure);
  return std::make_unique<TGoneWindow>();
}

std::unique_ptr<IPlayerAudio> TFakePlayerPlatform::MakeAudio() {
  Calls.push_back("audio");
  return std::make_unique<TFakeAudio>(Sound, Music);
}

int TFakePlayerPlatform::RunSettingsDialog(const std::string& exePath, std::optional<uint64_t> owner,
                                           const std::atomic<bool>*) {
  // Only the file name is logged, which keeps the expected text independent of the temporary
  // folder the test program lies in.
  Calls.push_back("settings dialog of " + ExtractFileName(exePath) +
                  (owner ? ", owner " + std::to_string(*owner) : std::string(", no owner")));
  return 0;
}

}  // namespace lumi::test
