/*
 * Plays effects from WAVE files through DirectSound and music through MCI command strings. An
 * effect channel must be opened, which creates the shared device on first use, then loaded, then
 * played; each channel holds one buffer. Music is opened, then played from the start, and MCI
 * reports back by a message to a hidden window, which sets a flag that TakeNotification collects.
 * That message arrives only while the thread that created the TWin32Music object runs a message
 * loop.
 */
#include "bindings/win32/Win32Sound.hpp"

#include <mmsystem.h>
// dsound.h after mmsystem.h, which declares the wave formats.
#include <dsound.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/os/Files.hpp"
#include "platform/os/win32/Wide.hpp"

namespace lumi {

namespace {

// The PCM format and the samples of a RIFF WAVE file; false for anything else.
bool ReadWave(const std::string& fileName, WAVEFORMATEX& format, std::vector<uint8_t>& samples) {
  // 12 bytes are the RIFF header: the tag, a size that is not checked, and the form type at offset
  // 8.
  const auto bytes = ReadFileBytes(fileName);
  if (!bytes || bytes->size() < 12) return false;
  const uint8_t* d = bytes->data();
  const size_t n = bytes->size();
  if (std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return false;
  auto u32 = [&](size_t at) { return uint32_t(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t(d[at + 3]) << 24)); };
  auto u16 = [&](size_t at) { return uint16_t(d[at] | (d[at + 1] << 8)); };
  bool haveFormat = false, haveData = false;
  // Walks the chunks, each an 8-byte header (tag and size) and a body. Unknown chunks are skipped.
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    // A chunk that claims more than the file holds is cut to what is there, so a truncated file
    // still yields its samples.
    const size_t avail = std::min<size_t>(size, n - body);
    if (std::memcmp(d + at, "fmt ", 4) == 0 && avail >= 16) {
      const uint16_t tag = u16(body);
      // WAVE_FORMAT_EXTENSIBLE holds PCM too; DirectSound takes its plain fields.
      if (tag != WAVE_FORMAT_PCM && tag != 0xFFFE) return false;
      format = WAVEFORMATEX{};
      format.wFormatTag = WAVE_FORMAT_PCM;
      format.nChannels = u16(body + 2);
      format.nSamplesPerSec = u32(body + 4);
      format.nAvgBytesPerSec = u32(body + 8);
      format.nBlockAlign = u16(body + 12);
      format.wBitsPerSample = u16(body + 14);
      // The block size is a divisor further down, so zero must not pass.
      haveFormat = format.nChannels > 0 && format.nBlockAlign > 0;
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      samples.assign(d + body, d + body + avail);
      haveData = true;
    }
    // Bodies are padded to an even length: a body of 5 bytes at offset 20 puts the next chunk at
    // 26.
    at = body + size + (size & 1);
    if (at < body) break;  // wrapped
  }
  // Drops an incomplete last sample block: 1003 bytes with blocks of 4 become 1000. Done after the
  // walk, so the order of the two chunks does not matter.
  if (haveFormat && haveData) samples.resize(samples.size() - samples.size() % format.nBlockAlign);
  return haveFormat && haveData && !samples.empty();
}

constexpr wchar_t kMusicAlias[] = L"lumiscape_music";
constexpr wchar_t kNotifyClass[] = L"LumiscapeMusicNotify";

// Returns MCI's answer, or the one-character string \x1 on failure. An empty string cannot mark
// failure, because commands such as play succeed without an answer. `notify` receives MM_MCINOTIFY
// for commands that end in "notify".
std::wstring Mci(const std::wstring& command, HWND notify = nullptr) {
  wchar_t answer[128] = {};
  if (mciSendStringW(command.c_str(), answer, 128, notify) != 0) return L"\x1";
  return answer;
}

}  // namespace

// --- effects -------------------------------------------------------------------------------------

TWin32Sound::~TWin32Sound() {
  // The buffers go before the device that made them.
  for (int i = 0; i < kChannels; ++i) CloseChannel(i);
  StopSimple();
  if (Device) Device->Release();
}

bool TWin32Sound::OpenDevice() {
  // One attempt per object: after a failure later calls return false at once instead of trying the
  // driver again.
  if (Tried) return Device != nullptr;
  Tried = true;
  if (FAILED(DirectSoundCreate(nullptr, &Device, nullptr))) {
    Device = nullptr;
    return false;
  }
  // Normal cooperation needs a window: the desktop's serves, the buffers play with global focus.
  if (FAILED(Device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_NORMAL))) {
    Device->Release();
    Device = nullptr;
  }
  return Device != nullptr;
}

bool TWin32Sound::OpenChannel(int index) {
  if (index < 0 || index >= kChannels || !OpenDevice()) return false;
  Opened[size_t(index)] = true;
  return true;
}

void TWin32Sound::CloseChannel(int index) {
  if (index < 0 || index >= kChannels) return;
  // The slot is emptied before the release, so closing a channel twice does nothing the second
  // time.
  if (IDirectSoundBuffer* b = std::exchange(Buffers[size_t(index)], nullptr)) {
    b->Stop();
    b->Release();
  }
}

bool TWin32Sound::LoadChannel(int index, const std::string& fileName) {
  if (index < 0 || index >= kChannels || !Device || !Opened[size_t(index)]) return false;
  WAVEFORMATEX format;
  std::vector<uint8_t> samples;
  // The size limit also keeps the conversion to DWORD below from cutting the length.
  if (!ReadWave(fileName, format, samples) || samples.size() > DSBSIZE_MAX) return false;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  // SetVolume works only on a buffer created with volume control; global focus keeps it audible
  // while another program's window is in front.
  desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = DWORD(samples.size());
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(Device->CreateSoundBuffer(&desc, &buffer, nullptr))) return false;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // Lock may hand out the range in two pieces, the second null when the first covers it all, so
  // both are filled.
  if (FAILED(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0))) {
    buffer->Release();
    return false;
  }
  std::memcpy(p1, samples.data(), n1);
  if (p2) std::memcpy(p2, samples.data() + n1, n2);
  buffer->Unlock(p1, n1, p2, n2);
  // The old sound is dropped only now that the new buffer is complete; a load that fails leaves
  // the channel as it was.
  CloseChannel(index);
  Buffers[size_t(index)] = buffer;
  return true;
}

void TWin32Sound::PlayChannel(int index, int32_t centibels, bool loop) {
  if (index < 0 || index >= kChannels || !Buffers[size_t(index)]) return;
  IDirectSoundBuffer* b = Buffers[size_t(index)];
  // DirectSound counts in hundredths of a decibel of attenuation: 0 is full volume, -600 is 6 dB
  // quieter.
  b->SetVolume(std::clamp<LONG>(centibels, DSBVOLUME_MIN, DSBVOLUME_MAX));
  // A channel that is still playing starts again from the beginning.
  b->Stop();
  b->SetCurrentPosition(0);
  b->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

void TWin32Sound::StopChannel(int index) {
  if (index >= 0 && index < kChannels && Buffers[size_t(index)]) Buffers[size_t(index)]->Stop();
}

void TWin32Sound::PlaySimple(const std::string& fileName, bool loop) {
  // Returns while the sound plays; a missing file stays silent instead of giving the system's
  // default sound.
  PlaySoundW(win32::Widen(fileName).c_str(), nullptr,
             SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0));
}

// A null sound name stops what PlaySimple started.
void TWin32Sound::StopSimple() { PlaySoundW(nullptr, nullptr, 0); }

// --- music ---------------------------------------------------------------------------------------

TWin32Music::TWin32Music() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &NotifyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kNotifyClass;
  // The result is not needed: with a second object the class already exists, and the window is
  // created from it.
  RegisterClassExW(&wc);
  // A message-only window on this thread: the event loop that plays the scene delivers MCI's
  // notifications to it.
  Notify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
}

TWin32Music::~TWin32Music() {
  // The device is closed while the window it notifies still exists.
  Close();
  if (Notify) DestroyWindow(Notify);
}

LRESULT CALLBACK TWin32Music::NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // `this` comes in with the creation message and is stored with the window, where the later
  // messages find it.
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  if (msg == MM_MCINOTIFY) {
    if (auto* self = reinterpret_cast<TWin32Music*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      // Sets the flag whatever outcome wp carries. Messages that arrive with nothing open are
      // dropped.
      if (self->IsOpen) self->Notified.store(true);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool TWin32Music::Open(const std::string& fileName) {
  Close();
  if (!FileExists(fileName)) return false;
  // The device follows the file's extension (waveaudio, sequencer, mpegvideo...).
  if (Mci(L"open \"" + win32::Widen(fileName) + L"\" alias " + kMusicAlias) == L"\x1") return false;
  // Set before SetVolume, which sends its command only while something is open. A volume chosen
  // earlier is kept in Volume and applied to each file opened.
  IsOpen = true;
  Mci(std::wstring(L"set ") + kMusicAlias + L" time format milliseconds");
  if (Volume >= 0) SetVolume(Volume);
  return true;
}

bool TWin32Music::Play() {
  if (!IsOpen) return false;
  // Cleared before the command, so a notice left from an earlier play is not taken for this one.
  Notified.store(false);
  return Mci(std::wstring(L"play ") + kMusicAlias + L" from 0 notify", Notify) != L"\x1";
}

void TWin32Music::Close() {
  if (!IsOpen) return;
  // Cleared before the close command, so NotifyProc ignores a notice the closing itself brings.
  IsOpen = false;
  Mci(std::wstring(L"close ") + kMusicAlias);
  Notified.store(false);
}

void TWin32Music::SetVolume(int32_t percent) {
  // Remembered even with nothing open, for the next Open. 50 percent is sent as 500.
  Volume = std::clamp(percent, 0, 100);
  // The device's scale is 0..1000; a device without an audio volume keeps its level.
  if (IsOpen) Mci(std::wstring(L"setaudio ") + kMusicAlias + L" volume to " + std::to_wstring(Volume * 10));
}

// Compares the device's position with its length, both asked for in the time format set by Open. A
// device that cannot answer counts as not at the end.
bool TWin32Music::AtEnd() {
  if (!IsOpen) return false;
  const std::wstring position = Mci(std::wstring(L"status ") + kMusicAlias + L" position");
  const std::wstring length = Mci(std::wstring(L"status ") + kMusicAlias + L" length");
  if (position == L"\x1" || length == L"\x1") return false;
  return _wtoi64(position.c_str()) >= _wtoi64(length.c_str());
}

// Reads and clears in one atomic step, so each notice is reported once.
bool TWin32Music::TakeNotification() { return Notified.exchange(false); }

}  // namespace lumi
