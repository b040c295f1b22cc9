/*
 * Builds scene containers and PCM sounds in memory, and makes the fake window and devices record
 * what they are asked to do. A scene becomes project data, then a container resource beside its
 * media, and can be written to disk behind a player image. The fake window serves the frame loop
 * both as window and as source of events, so Attach must come before Run, which otherwise does
 * nothing. Simulated time moves on only in its timed waits, and painting leaves copies and counts
 * for a test to compare.
 */
#include "saver/SaverFixtures.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/codecs/PictureEncoding.hpp"
#include "scene/ProjectWriter.hpp"

namespace lumi::test {

std::vector<uint8_t> SceneContainer(const TSceneSpec& sceneSpec) {
  TProjectData data;
  data.Title = sceneSpec.Title;
  data.RegionMap = EmptyRunMap(sceneSpec.Background.Width(), sceneSpec.Background.Height());
  // JPEG is lossy even at quality 95, so a decoded background comes close to the given pixels but
  // need not equal them.
  data.BackgroundJpeg = EncodeJpeg(sceneSpec.Background, 95);
  data.Weather = sceneSpec.Weather;
  // The project has its own number of sound places: surplus sounds are dropped without a word, and
  // places left over keep their defaults.
  for (size_t i = 0; i < sceneSpec.Sounds.size() && i < data.Sounds.size(); ++i) data.Sounds[i] = sceneSpec.Sounds[i];
  std::vector<TContainerResource> resources;
  resources.push_back({"ZRTemp.zrp", WriteProjectFile(data)});
  for (const auto& m : sceneSpec.Media) resources.push_back(m);
  return WriteSceneContainer(resources, sceneSpec.Header);
}

// Replaces whatever was at the path. The container begins right after the image, at offset 8 with
// the default one.
void WriteSceneFile(const std::string& path, const std::vector<uint8_t>& container, const std::vector<uint8_t>& image) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  out.write(reinterpret_cast<const char*>(container.data()), std::streamsize(container.size()));
}

namespace {
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
}  // namespace

std::vector<uint8_t> WavOfSamples(const std::vector<int16_t>& s) {
  std::vector<uint8_t> v;
  const uint32_t dataBytes = uint32_t(s.size() * 2);
  // Going through std::string leaves out the literal's closing zero, which a loop over the literal
  // itself would write as a fifth byte.
  for (char c : std::string("RIFF")) v.push_back(uint8_t(c));
  // The RIFF length counts all that follows its own field: 4 bytes of WAVE, 24 of format chunk, 8
  // of data header, then the samples.
  Put32(v, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) v.push_back(uint8_t(c));
  Put32(v, 16);
  Put16(v, 1);  // PCM
  Put16(v, 2);
  Put32(v, 44100);
  // Bytes per second: a frame is two channels of two bytes, so 44100 * 4 = 176400.
  Put32(v, 44100 * 4);
  Put16(v, 4);
  Put16(v, 16);
  for (char c : std::string("data")) v.push_back(uint8_t(c));
  Put32(v, dataBytes);
  for (int16_t x : s) Put16(v, uint16_t(x));
  return v;
}

std::vector<uint8_t> SquareWav(int32_t frames, int16_t leftPeak, int16_t rightPeak, int32_t periodFrames) {
  std::vector<int16_t> s;
  for (int32_t i = 0; i < frames; ++i) {
    // With a period of 40, frames 0 to 19 are high and 20 to 39 low. An odd period gives its extra
    // frame to the low half, and the period must not be 0.
    const bool high = (i % periodFrames) < periodFrames / 2;
    s.push_back(high ? leftPeak : int16_t(-leftPeak));
    s.push_back(high ? rightPeak : int16_t(-rightPeak));
  }
  return WavOfSamples(s);
}

std::vector<uint8_t> RampWav(int32_t frames, int32_t step) {
  std::vector<int16_t> s;
  for (int32_t i = 0; i < frames; ++i) {
    // The product is taken in 64 bits so that a long ramp cannot overflow before the clamp. With a
    // step of 100, frame 327 is 32700 and frame 328 onwards 32767.
    const int16_t x = int16_t(std::min<int64_t>(int64_t(i) * step, 32767));
    s.push_back(x);
    s.push_back(x);
  }
  return WavOfSamples(s);
}

// --- fakes ---------------------------------------------------------------------------------------

void TFakeWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  Bounds.push_back({left, top, width, height});
  const bool changed = width != Width || height != Height;
  Width = width;
  Height = height;
  // The new size is stored first, so a form that reads it in its handler sees the new one. A mere
  // move calls no handler.
  if (changed && Form) Form->FormResize();
}

void TFakeWindow::Run(const std::atomic<bool>* stop) {
  if (Form) RunFrameLoop(*Form, *this, stop);
}

bool TFakeWindow::HandleEvents(uint32_t timeoutMs) {
  // A timeout of 0 is a poll: it takes no time and is not noted in Waits.
  if (timeoutMs == 0) return true;
  Waits.push_back(timeoutMs);
  if (Clock) Clock->Advance(timeoutMs);
  // False tells the loop that no event can come: no frames are wanted and no close request is
  // waiting.
  return IdleInstalled || CloseRequests > ClosesHandled;
}

bool TFakeWindow::TakeCloseRequest() {
  const bool asked = CloseRequests > ClosesHandled;
  // Requests made since the last call are answered together: after three of them the first call
  // gives true and the next false, while CloseRequests keeps the total.
  ClosesHandled = CloseRequests;
  return asked;
}

void TFakeWindow::Paint(const TBitmap32& frame, int32_t x, int32_t y, std::span<const TRect> changed) {
  ++Paints;
  LastFrame.Assign(frame);
  LastX = x;
  LastY = y;
  LastChanged.assign(changed.begin(), changed.end());
  LastSource = &frame;
  if (KeepsScreen) {
    // A change of size blanks the whole screen to opaque black, and only the changed parts of
    // later frames fill it again.
    if (Screen.Width() != Width || Screen.Height() != Height) Screen.SetSize(Width, Height, 0xFF000000u);
    // The rectangles are in frame coordinates: each is clipped to the frame, then shifted by x and
    // y, and pixels that land off the screen are dropped.
    for (const TRect& r : changed)
      for (int32_t fy = std::max(r.Top, 0); fy < std::min(r.Bottom, frame.Height()); ++fy)
        for (int32_t fx = std::max(r.Left, 0); fx < std::min(r.Right, frame.Width()); ++fx)
          if (Screen.Contains(x + fx, y + fy)) Screen.Pixel(x + fx, y + fy) = frame.Pixel(fx, fy);
  }
  // Called last, so the handler finds the counts, LastFrame and Screen already showing this paint.
  if (OnPaint) OnPaint();
}

TScreen TFakeWindow::ScreenAt(int32_t index) const {
  // Screen 0 follows the client size, and index 1 is MoreScreens[0]. An index out of range throws
  // from at().
  return index == 0 ? TScreen{Width, Height, true} : MoreScreens.at(size_t(index - 1));
}

void TFakeWindow::PaintScreen(int32_t index, const TBitmap32& frame, int32_t x, int32_t y,
                              std::span<const TRect> changed) {
  if (index == 0) {
    Paint(frame, x, y, changed);
    return;
  }
  MorePaints.resize(MoreScreens.size());
  TScreenPaint& p = MorePaints.at(size_t(index - 1));
  p = {p.Count + 1, &frame, frame.Width(), frame.Height(), x, y};
}

TFrameMemory TFakeWindow::FrameMemory(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
  const size_t n = size_t(CountScreens());
  Lent.resize(n, nullptr);
  // Cleared before the checks, so a refused request leaves null here and not the place lent for an
  // earlier frame.
  Lent[size_t(index)] = nullptr;
  const TScreen screen = ScreenAt(index);
  if (!LendsMemory || x < 0 || y < 0 || x + width > screen.Width || y + height > screen.Height) return {};
  const int32_t pitch = screen.Width + kMemoryPad;
  Memory.resize(n);
  std::vector<TColor32>& memory = Memory[size_t(index)];
  // Filled with the guard value only when the size changes; otherwise the pixels of earlier frames
  // stay, as does any damage to the padding.
  if (memory.size() != size_t(pitch) * size_t(screen.Height)) memory.assign(size_t(pitch) * size_t(screen.Height), kMemoryGuard);
  // Rows are a pitch apart: on a screen 696 wide the pitch is 712, so x 3, y 2 is element 2 * 712
  // + 3 = 1427.
  TColor32* at = memory.data() + size_t(y) * size_t(pitch) + size_t(x);
  Lent[size_t(index)] = at;
  return {at, pitch};
}

void TFakeWindow::ChangeScreens(std::vector<TScreen> more) {
  MoreScreens = std::move(more);
  // Counts start again from 0 before the form hears of the change, so paints made in its handler
  // belong to the new set.
  MorePaints.assign(MoreScreens.size(), TScreenPaint());
  if (Form) Form->FormScreensChanged();
}

// Unlike SetBounds, this adds nothing to Bounds and calls the handler even when the size is the
// same.
void TFakeWindow::UserResize(int32_t w, int32_t h) {
  Width = w;
  Height = h;
  if (Form) Form->FormResize();
}

bool TFakeSound::OpenChannel(int index) {
  // With FailAtChannel at 2, channels 0 and 1 open and the rest are refused without being noted; a
  // negative value refuses none.
  if (FailAtChannel >= 0 && index >= FailAtChannel) return false;
  Opened.push_back(index);
  return true;
}

bool TFakeSound::LoadChannel(int index, const std::string& fileName) {
  Loaded.emplace_back(index, fileName);
  return true;
}

int TFakeSound::PlaysOf(int index) const {
  return int(std::count_if(Plays.begin(), Plays.end(), [&](const TPlay& p) { return p.Index == index; }));
}

bool TFakeMusic::Open(const std::string& fileName) {
  Opened.push_back(fileName);
  if (Log) Log->push_back("music open");
  IsOpen = true;
  Ended = false;
  return true;
}

bool TFakeMusic::Play() {
  // Thrown before the count, so Plays leaves out a failed attempt. Playing with nothing open is
  // counted but returns false.
  if (PlayThrows) throw std::runtime_error("the device went away");
  ++Plays;
  Ended = false;
  return IsOpen;
}

void TFakeMusic::Close() {
  ++Closes;
  if (Log) Log->push_back("music close");
  IsOpen = false;
}

}  // namespace lumi::test
