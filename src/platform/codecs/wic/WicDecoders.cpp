// JPEG, PNG and GIF through the Windows Imaging Component. GIF frames are read as written: their
// indices, colour tables and Graphic Control Extension come from WIC's GIF metadata.
#include <algorithm>
#include <cstring>

#include "platform/PictureDecoding.hpp"
#include "platform/ResourceLimits.hpp"
#include "platform/codecs/DecodeFailure.hpp"
#include "platform/codecs/StillDecoders.hpp"
#include "platform/os/win32/WicSupport.hpp"

namespace lumi {

using codecs::Fail;
using wic::TCom;

namespace {

// The first frame converted to 32-bit BGRA (alpha as stored, not premultiplied).
bool DecodeFirstFrameBgra(const uint8_t* data, size_t size, const GUID& container, const char* what, TBitmap32& out,
                          bool* hasAlpha, std::string* error) {
  // Declared ahead of the COM pointers, so that it is destroyed after they have released their
  // objects.
  wic::TWicSession s;
  if (!s.Ok()) return Fail(error, std::string(what) + ": the imaging component is not available");
  TCom<IWICStream> stream;
  TCom<IWICBitmapDecoder> decoder;
  if (!wic::OpenDecoder(s, data, size, stream, decoder)) return Fail(error, std::string(what) + ": cannot read");
  // OpenDecoder is not told which format is wanted, so the container WIC recognised is compared
  // here.
  GUID format{};
  if (FAILED(decoder->GetContainerFormat(&format)) || format != container)
    return Fail(error, std::string(what) + ": cannot read");
  TCom<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, &frame))) return Fail(error, std::string(what) + ": no picture");
  UINT w = 0, h = 0;
  if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0) return Fail(error, std::string(what) + ": no picture");
  // Checked before the bitmap is sized, so a header that claims a huge picture costs no pixel
  // memory.
  if (!PictureSizeAllowed(w, h))
    return Fail(error, std::string(what) + ": " + limits::PictureLimitMessage("picture", w, h));

  // Asked of the frame as stored: after the conversion below every picture has an alpha channel.
  // Any call that fails leaves the answer at false, and the picture then counts as opaque.
  if (hasAlpha) {
    *hasAlpha = false;
    WICPixelFormatGUID native{};
    frame->GetPixelFormat(&native);
    if (native == GUID_WICPixelFormat1bppIndexed || native == GUID_WICPixelFormat2bppIndexed ||
        native == GUID_WICPixelFormat4bppIndexed || native == GUID_WICPixelFormat8bppIndexed) {
      // An indexed format says nothing about transparency; that lies in the palette entries.
      TCom<IWICPalette> palette;
      BOOL alpha = FALSE;
      if (SUCCEEDED(s.Factory()->CreatePalette(&palette)) && SUCCEEDED(frame->CopyPalette(palette.Get())) &&
          SUCCEEDED(palette->HasAlpha(&alpha)))
        *hasAlpha = alpha != FALSE;
    } else {
      TCom<IWICComponentInfo> info;
      TCom<IWICPixelFormatInfo2> formatInfo;
      BOOL alpha = FALSE;
      if (SUCCEEDED(s.Factory()->CreateComponentInfo(native, &info)) &&
          SUCCEEDED(info->QueryInterface(IID_IWICPixelFormatInfo2, reinterpret_cast<void**>(&formatInfo))) &&
          SUCCEEDED(formatInfo->SupportsTransparency(&alpha)))
        *hasAlpha = alpha != FALSE;
    }
  }

  TCom<IWICBitmapSource> bgra;
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), &bgra)))
    return Fail(error, std::string(what) + ": unsupported pixel format");
  TBitmap32 pixels;
  pixels.SetSize(int32_t(w), int32_t(h));
  // The pitch counts pixels and WIC wants bytes: a pitch of 100 gives a stride of 400.
  const UINT stride = UINT(pixels.RowPitch()) * 4;
  if (FAILED(bgra->CopyPixels(nullptr, stride, stride * h, reinterpret_cast<BYTE*>(pixels.Row(0)))))
    return Fail(error, std::string(what) + ": data broken");
  out = std::move(pixels);
  return true;
}

// A missing palette or a failed call gives an empty table, which ColorOf treats like a table the
// file does not have.
std::vector<TColor32> PaletteColors(IWICPalette* palette) {
  std::vector<TColor32> out;
  UINT n = 0;
  if (!palette || FAILED(palette->GetColorCount(&n)) || n == 0) return out;
  std::vector<WICColor> colors(n);
  UINT got = 0;
  if (FAILED(palette->GetColors(n, colors.data(), &got))) return out;
  out.reserve(got);
  // WIC clears the alpha of the transparent entry; the model keeps tables opaque.
  for (UINT i = 0; i < got; ++i) out.push_back(TColor32(colors[i] | 0xFF000000u));
  return out;
}

// Walks the GIF's records without decoding them: the bytes up to the end of the last complete
// frame, the number of complete frames, and whether the trailer follows them.
struct TGifLayout {
  // Offset just past the terminator of the last complete frame; 0 while there is none.
  size_t CompleteEnd = 0;
  int Frames = 0;
  // Set only when the walk reaches the trailer record by record. A file can be whole and still
  // have no frames.
  bool Whole = false;
};

// Steps from record to record by their stored lengths, and stops at the trailer, at an unknown
// byte or where the data runs out. What was counted up to there stays valid, so the caller can cut
// the file at CompleteEnd.
TGifLayout WalkGif(const uint8_t* d, size_t n) {
  TGifLayout g;
  if (n < 13) return g;
  size_t pos = 13;
  // The low three bits give the table size: 7 means 2 << 7 = 256 entries of 3 bytes, so the
  // records start at 13 + 768 = 781.
  if (d[10] & 0x80) pos += 3 * (size_t(2) << (d[10] & 7));
  // Skips data sub-blocks up to their terminator; false when the data ends first.
  auto skipBlocks = [&](size_t& p) {
    while (p < n) {
      const size_t len = d[p++];
      if (len == 0) return true;
      // This may step past the end; the loop condition then fails and the block counts as cut off.
      p += len;
    }
    return false;
  };
  while (pos < n) {
    const uint8_t b = d[pos];
    if (b == 0x3B) {
      g.Whole = true;
      break;
    }
    if (b == 0x21) {
      // Skips the introducer and the label. CompleteEnd does not move for an extension, so one
      // that follows the last complete frame is left out of a repaired copy.
      pos += 2;
      if (!skipBlocks(pos)) break;
    } else if (b == 0x2C) {
      // Ten bytes of image descriptor and the code size byte must be there before the flags are
      // read.
      if (pos + 11 > n) break;
      const uint8_t flags = d[pos + 9];
      pos += 10;
      if (flags & 0x80) pos += 3 * (size_t(2) << (flags & 7));
      pos += 1;  // the LZW minimum code size
      if (pos > n || !skipBlocks(pos)) break;
      // Counted only once the terminator of its data has been found, so a frame cut off midway is
      // not included.
      ++g.Frames;
      g.CompleteEnd = pos;
    } else {
      break;  // not a record: the rest is broken
    }
  }
  return g;
}


}  // namespace

bool codecs::DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::string* error) {
  if (!data || size == 0) return Fail(error, "empty JPEG picture");
  if (!DecodeFirstFrameBgra(data, size, GUID_ContainerFormatJpeg, "JPEG", out, nullptr, error)) return false;
  out.ForEachPixel([](TColor32& p) { p |= 0xFF000000u; });
  return true;
}

// Decodes into a local picture, so `out` keeps its old content on failure.
bool codecs::DecodePng(const uint8_t* data, size_t size, TDecodedImage& out, std::string* error) {
  TDecodedImage result;
  bool hasAlpha = false;
  if (!DecodeFirstFrameBgra(data, size, GUID_ContainerFormatPng, "PNG", result.Pixels, &hasAlpha, error)) return false;
  SeparateAlphaPlane(result, hasAlpha);
  out = std::move(result);
  return true;
}

// Walks the records first, repairs a broken tail, takes the screen from the header bytes and the
// frames from WIC. Succeeds when at least one frame was read, even if later ones were lost; after
// a failure `out` holds no frames.
bool DecodeGif(const uint8_t* data, size_t size, TGifData& out, std::string* error) {
  out = TGifData{};
  if (!data || size < 13 || std::memcmp(data, "GIF8", 4) != 0) return Fail(error, "not a GIF file");
  // A GIF cut off (or broken) after some complete frames keeps those: WIC reads them from a copy
  // that ends with the trailer right behind the last one.
  const TGifLayout layout = WalkGif(data, size);
  // Lives as long as the function, because `data` points into it once the file is repaired.
  std::vector<uint8_t> repaired;
  if (!layout.Whole) {
    if (layout.Frames == 0) {
      const uint32_t sw0 = uint32_t(data[6] | (data[7] << 8)), sh0 = uint32_t(data[8] | (data[9] << 8));
      if (sw0 == 0 || sh0 == 0) return Fail(error, "GIF screen size out of range");
      return Fail(error, "GIF data broken before the first frame");
    }
    // A file of 5000 bytes whose last complete frame ends at 4200 becomes a copy of 4201 bytes.
    repaired.assign(data, data + layout.CompleteEnd);
    repaired.push_back(0x3B);
    data = repaired.data();
    size = repaired.size();
  }
  wic::TWicSession s;
  if (!s.Ok()) return Fail(error, "GIF: the imaging component is not available");
  TCom<IWICStream> stream;
  TCom<IWICBitmapDecoder> decoder;
  GUID format{};
  // Stored low byte first: 0x40 0x01 is 64 + 256 = 320.
  const uint32_t sw0 = uint32_t(data[6] | (data[7] << 8)), sh0 = uint32_t(data[8] | (data[9] << 8));
  if (sw0 == 0 || sh0 == 0) return Fail(error, "GIF screen size out of range");
  if (!PictureSizeAllowed(sw0, sh0)) return Fail(error, "GIF: " + limits::PictureLimitMessage("screen", sw0, sh0));
  // Only a file with its trailer gets here without frames; a broken one was refused above.
  if (layout.Frames == 0) return Fail(error, "GIF without frames");
  if (!wic::OpenDecoder(s, data, size, stream, decoder) || FAILED(decoder->GetContainerFormat(&format)) ||
      format != GUID_ContainerFormatGif)
    return Fail(error, "not a GIF file");

  TCom<IWICMetadataQueryReader> meta;
  decoder->GetMetadataQueryReader(&meta);
  uint32_t sw = 0, sh = 0, background = 0;
  // The logical screen straight from the header, so that a file WIC reads oddly cannot differ.
  sw = sw0;
  sh = sh0;
  background = data[11];
  if (sw == 0 || sh == 0 || !PictureSizeAllowed(sw, sh)) return Fail(error, "GIF screen size out of range");
  out.Width = int32_t(sw);
  out.Height = int32_t(sh);
  out.BackgroundIndex = uint8_t(background);
  // Without this flag GlobalColors stays empty, and frames that have no table of their own come
  // out opaque black through ColorOf.
  const bool globalTable = (data[10] & 0x80) != 0;
  if (globalTable) {
    TCom<IWICPalette> palette;
    if (SUCCEEDED(s.Factory()->CreatePalette(&palette)) && SUCCEEDED(decoder->CopyPalette(palette.Get())))
      out.GlobalColors = PaletteColors(palette.Get());
  }
  const std::string app = wic::QueryBytes(meta.Get(), L"/appext/Application");
  if (app == "NETSCAPE2.0" || app == "ANIMEXTS1.0") {
    // The sub-blocks as stored: size 3, id 1, then the count, low byte first.
    const std::string ext = wic::QueryBytes(meta.Get(), L"/appext/Data");
    // ext[0] is the size, ext[1] the id: the bytes 3, 1, 0, 1 give a count of 256. Anything else
    // leaves LoopCount at its default.
    if (ext.size() >= 4 && uint8_t(ext[0]) >= 3 && ext[1] == 1)
      out.LoopCount = uint8_t(ext[2]) | (uint8_t(ext[3]) << 8);
  }

  UINT count = 0;
  if (FAILED(decoder->GetFrameCount(&count))) count = 0;
  int64_t totalPixels = 0;
  // Frames beyond the limit are dropped without an error.
  for (UINT i = 0; i < count && i < UINT(limits::kMaxGifFrames); ++i) {
    TCom<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(i, &frame))) break;
    WICPixelFormatGUID pf{};
    UINT w = 0, h = 0;
    // Leaves the loop instead of skipping the frame, so the frames kept are an unbroken run from
    // the first. The format must be one byte per index, as the copy below relies on it, and the
    // running total bounds the memory of all frames together.
    if (FAILED(frame->GetPixelFormat(&pf)) || pf != GUID_WICPixelFormat8bppIndexed || FAILED(frame->GetSize(&w, &h)) ||
        w == 0 || h == 0 || !PictureSizeAllowed(w, h) || totalPixels + int64_t(w) * h > limits::kMaxGifTotalFramePixels)
      break;
    TGifFrame f;
    f.Width = int32_t(w);
    f.Height = int32_t(h);
    TCom<IWICMetadataQueryReader> fm;
    frame->GetMetadataQueryReader(&fm);
    uint32_t v = 0;
    if (wic::QueryNumber(fm.Get(), L"/imgdesc/Left", v)) f.Left = int32_t(v);
    if (wic::QueryNumber(fm.Get(), L"/imgdesc/Top", v)) f.Top = int32_t(v);
    uint32_t local = 0;
    wic::QueryNumber(fm.Get(), L"/imgdesc/LocalColorTableFlag", local);
    uint32_t disposal = 0, delay = 0, transparent = 0, index = 0, user = 0;
    // The disposal field answers only when the frame has a control extension, so it decides
    // HasControl.
    if (wic::QueryNumber(fm.Get(), L"/grctlext/Disposal", disposal)) {
      f.HasControl = true;
      wic::QueryNumber(fm.Get(), L"/grctlext/Delay", delay);
      wic::QueryNumber(fm.Get(), L"/grctlext/TransparencyFlag", transparent);
      wic::QueryNumber(fm.Get(), L"/grctlext/TransparentColorIndex", index);
      wic::QueryNumber(fm.Get(), L"/grctlext/UserInputFlag", user);
      // Rebuilds the packed byte of the extension: disposal 2 with transparency and no user input
      // gives 2 << 2 | 1 = 9.
      f.ControlFlags = uint8_t(((disposal & 7) << 2) | (user ? 2 : 0) | (transparent ? 1 : 0));
      f.Delay = uint16_t(delay);
      f.TransparentIndex = uint8_t(index);
    }
    // Copied only when the file flags a local table, since an empty LocalColors is what sends
    // ColorOf to the global one.
    if (local) {
      TCom<IWICPalette> palette;
      if (SUCCEEDED(s.Factory()->CreatePalette(&palette)) && SUCCEEDED(frame->CopyPalette(palette.Get())))
        f.LocalColors = PaletteColors(palette.Get());
    }
    f.Indices.assign(size_t(w) * size_t(h), 0);
    // One byte per pixel makes the stride equal to the width. A frame that fails here is not
    // added, and the earlier ones stay.
    if (FAILED(frame->CopyPixels(nullptr, w, UINT(f.Indices.size()), f.Indices.data()))) break;
    totalPixels += int64_t(w) * h;
    out.Frames.push_back(std::move(f));
  }
  // `count` tells frames that could not be read from a file in which WIC found none.
  if (out.Frames.empty()) return Fail(error, count ? "GIF data broken before the first frame" : "GIF without frames");
  return true;
}

}  // namespace lumi
