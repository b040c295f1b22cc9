// The encoders on Windows: JPEG and PNG through WIC; GIF written here record by record, so that
// every frame keeps its own table and its Graphic Control Extension byte for byte.
#include <algorithm>
#include <array>

#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/win32/WicSupport.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

using wic::TCom;

namespace {

// Encodes one frame of `bmp` (as 24-bit BGR, or 32-bit BGRA with `alpha`) into a container.
std::vector<uint8_t> EncodeWic(const GUID& container, const TBitmap32& bmp, bool alpha, float quality) {
  if (bmp.Empty()) return {};
  // Declared before the interface pointers below, so it is destroyed after them on every return
  // path.
  wic::TWicSession s;
  if (!s.Ok()) return {};
  TCom<IStream> mem;
  // TRUE ties the memory block to the stream: releasing the stream frees it, so the handle fetched
  // further down must not be freed here.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &mem))) return {};
  TCom<IWICBitmapEncoder> encoder;
  if (FAILED(s.Factory()->CreateEncoder(container, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(mem.Get(), WICBitmapEncoderNoCache)))
    return {};
  TCom<IWICBitmapFrameEncode> frame;
  TCom<IPropertyBag2> options;
  if (FAILED(encoder->CreateNewFrame(&frame, &options))) return {};
  // The option has to be in the bag before the frame's Initialize reads it. A quality of 0, as
  // EncodePng passes, leaves the encoder's defaults alone.
  if (quality > 0 && options) {
    PROPBAG2 option{};
    option.pstrName = const_cast<wchar_t*>(L"ImageQuality");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = quality;
    options->Write(1, &option, &value);
  }
  if (FAILED(frame->Initialize(options.Get()))) return {};
  const UINT w = UINT(bmp.Width()), h = UINT(bmp.Height());
  if (FAILED(frame->SetSize(w, h))) return {};
  WICPixelFormatGUID format = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
  if (FAILED(frame->SetPixelFormat(&format))) return {};
  // SetPixelFormat may put another format the encoder supports into `format`, so the pixel size
  // follows what came back, not `alpha`.
  const UINT bpp = format == GUID_WICPixelFormat32bppBGRA ? 4 : 3;
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, so the stride is
  // 16.
  const UINT stride = (w * bpp + 3) & ~3u;
  std::vector<BYTE> pixels(size_t(stride) * h);
  for (UINT y = 0; y < h; ++y) {
    const TColor32* src = bmp.Row(int32_t(y));
    BYTE* dst = pixels.data() + size_t(y) * stride;
    for (UINT x = 0; x < w; ++x, dst += bpp) {
      dst[0] = BlueOf(src[x]);
      dst[1] = GreenOf(src[x]);
      dst[2] = RedOf(src[x]);
      if (bpp == 4) dst[3] = AlphaOf(src[x]);
    }
  }
  // The frame must be committed before its encoder; only after both does the stream hold a
  // finished file.
  if (FAILED(frame->WritePixels(h, stride, UINT(pixels.size()), pixels.data())) || FAILED(frame->Commit()) ||
      FAILED(encoder->Commit()))
    return {};
  HGLOBAL global = nullptr;
  if (FAILED(GetHGlobalFromStream(mem.Get(), &global))) return {};
  // The length comes from the stream because the global block behind it can be larger than what
  // was written.
  STATSTG stat{};
  if (FAILED(mem->Stat(&stat, STATFLAG_NONAME))) return {};
  const size_t n = size_t(stat.cbSize.QuadPart);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(global));
  if (!p) return {};
  std::vector<uint8_t> out(p, p + n);
  GlobalUnlock(global);
  return out;
}

// ---- GIF ----------------------------------------------------------------------------------------

// Bits of a table padded to a power of two entries (at least 2 entries).
int TableBits(size_t entries) {
  // Starting at 1 gives tables of 0 to 2 entries one bit; 5 entries give 3 bits, so a table of 8.
  int bits = 1;
  while ((size_t(1) << bits) < entries) ++bits;
  return bits;
}

// Entries past the end of `table` are written as colour 0, since the header can only state
// power-of-two sizes.
void PutTable(std::vector<uint8_t>& out, const std::vector<TColor32>& table) {
  const size_t padded = size_t(1) << TableBits(table.size());
  for (size_t i = 0; i < padded; ++i) {
    const TColor32 c = i < table.size() ? table[i] : 0;
    out.push_back(RedOf(c));
    out.push_back(GreenOf(c));
    out.push_back(BlueOf(c));
  }
}

// Low byte first, as GIF stores words: 320 becomes 0x40, 0x01. Bits above the 16th are dropped.
void PutWord(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

// LZW-compressed indices in data sub-blocks, preceded by the minimum code size.
void PutImageData(std::vector<uint8_t>& out, const std::vector<uint8_t>& indices, int bits) {
  // GIF allows no code size below 2, so a two-colour table also uses 2: clear is 4, end is 5, and
  // codes start out 3 bits wide.
  const int minCode = std::max(2, bits);
  out.push_back(uint8_t(minCode));
  const int clear = 1 << minCode, end = clear + 1;
  std::vector<uint8_t> packed;
  uint32_t acc = 0;
  int accBits = 0;
  int codeSize = minCode + 1;
  // Packs codes from the lowest bit up. At most 7 bits wait between calls and a code has at most
  // 12, so `acc` cannot overflow.
  auto emit = [&](int code) {
    acc |= uint32_t(code) << accBits;
    accBits += codeSize;
    while (accBits >= 8) {
      packed.push_back(uint8_t(acc & 0xFF));
      acc >>= 8;
      accBits -= 8;
    }
  };
  // Dictionary: (prefix code << 8 | next index) -> code, as a flat table of 4096 x 256.
  std::vector<int16_t> next(size_t(4096) * 256, -1);
  int nextCode = end + 1;
  // Keeps each index below the clear code, so that a stray value cannot be taken for a control
  // code.
  const uint8_t mask = uint8_t((1 << bits) - 1 > 255 ? 255 : (1 << bits) - 1);
  emit(clear);
  int prefix = -1;
  for (uint8_t raw : indices) {
    const uint8_t k = raw & mask;
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    // A hit extends the current run without output; a miss emits the run's code and records the
    // longer run in this slot.
    int16_t& slot = next[size_t(prefix) * 256 + k];
    if (slot >= 0) {
      prefix = slot;
      continue;
    }
    emit(prefix);
    if (nextCode < 4096) {
      // Codes widen once the newest code needs the next bit.
      slot = int16_t(nextCode);
      // With a minimum of 2, codes 6 and 7 keep the width at 3 and assigning 8 raises it to 4. The
      // decoder learns each entry one code later, so widening at 7 would put it out of step.
      if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
      ++nextCode;
    } else {
      // The table is full at 4096 codes. The clear code still goes out at the old width; only then
      // do table and width start afresh.
      emit(clear);
      std::fill(next.begin(), next.end(), int16_t(-1));
      nextCode = end + 1;
      codeSize = minCode + 1;
    }
    prefix = k;
  }
  if (prefix >= 0) emit(prefix);
  emit(end);
  if (accBits > 0) packed.push_back(uint8_t(acc & 0xFF));
  // A sub-block's length is one byte, so 600 packed bytes go out as 255, 255 and 90.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    out.push_back(uint8_t(n));
    out.insert(out.end(), packed.begin() + ptrdiff_t(i), packed.begin() + ptrdiff_t(i + n));
  }
  out.push_back(0);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality) {
  // The lower bound of 1 keeps the quality above 0, which EncodeWic would take as "not set".
  return EncodeWic(GUID_ContainerFormatJpeg, bmp, false, float(std::clamp(quality, 1, 100)) / 100.0f);
}

std::vector<uint8_t> EncodePng(const TBitmap32& bmp, bool withAlpha, TPngEffort) {
  return EncodeWic(GUID_ContainerFormatPng, bmp, withAlpha, 0);
}

bool WritePngFile(const std::string& path, const TBitmap32& bmp, bool withAlpha, TPngEffort effort) {
  auto bytes = EncodePng(bmp, withAlpha, effort);
  // An empty result means encoding failed; the file is then not opened, so an existing one keeps
  // its content.
  return !bytes.empty() && WriteFileBytes(path, bytes.data(), bytes.size());
}

// Writes the header, the optional global table and loop extension, then each frame in order. One
// invalid frame or oversized table makes the whole result empty rather than leaving that frame
// out.
std::vector<uint8_t> EncodeGif(const TGifData& gif) {
  if (gif.GlobalColors.size() > 256) return {};
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, gif.Width);
  PutWord(out, gif.Height);
  const bool global = !gif.GlobalColors.empty();
  const int globalBits = global ? TableBits(gif.GlobalColors.size()) : 0;
  // Colour resolution 8 bits, as the screen descriptor of other writers says.
  out.push_back(uint8_t((global ? 0x80 | (globalBits - 1) : 0) | 0x70));
  out.push_back(gif.BackgroundIndex);
  out.push_back(0);
  if (global) PutTable(out, gif.GlobalColors);
  // A negative count omits the loop extension altogether; 0 is written and means repeat without
  // end.
  if (gif.LoopCount >= 0) {
    const uint8_t app[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
    out.insert(out.end(), std::begin(app), std::end(app));
    PutWord(out, gif.LoopCount);
    out.push_back(0);
  }
  for (const TGifFrame& f : gif.Frames) {
    // PutImageData writes whatever indices it gets, so their count must match the frame's area
    // here.
    if (f.Width <= 0 || f.Height <= 0 || f.Indices.size() != size_t(f.Width) * size_t(f.Height)) return {};
    if (f.LocalColors.size() > 256) return {};
    if (f.HasControl) {
      const uint8_t control[] = {0x21, 0xF9, 4, f.ControlFlags, uint8_t(f.Delay & 0xFF), uint8_t(f.Delay >> 8),
                                 f.TransparentIndex, 0};
      out.insert(out.end(), std::begin(control), std::end(control));
    }
    out.push_back(0x2C);
    PutWord(out, f.Left);
    PutWord(out, f.Top);
    PutWord(out, f.Width);
    PutWord(out, f.Height);
    const bool local = !f.LocalColors.empty();
    // With no table at all, 8 bits let every index value through the mask unchanged.
    const int bits = local ? TableBits(f.LocalColors.size()) : (global ? globalBits : 8);
    out.push_back(uint8_t(local ? 0x80 | (bits - 1) : 0));
    if (local) PutTable(out, f.LocalColors);
    PutImageData(out, f.Indices, bits);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace lumi
