// GIF through giflib, record by record, so that each frame keeps what was written for it.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/PictureDecoding.hpp"
#include "platform/codecs/DecodeFailure.hpp"

namespace lumi {

using codecs::Fail;

namespace {

// A read cursor over bytes owned by the caller; Pos never exceeds Size.
struct TMemReader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

// The read callback given to giflib. It hands out at most what is left, and a count below `len` is
// how giflib learns that the input has ended.
int ReadFromMemory(GifFileType* gif, GifByteType* buf, int len) {
  auto* r = static_cast<TMemReader*>(gif->UserData);
  if (len <= 0) return 0;
  size_t n = std::min(size_t(len), r->Size - r->Pos);
  if (n == 0) return 0;
  std::memcpy(buf, r->Data + r->Pos, n);
  r->Pos += n;
  return int(n);
}

// Copies the table because giflib frees its own when the file is closed. No map gives an empty
// vector, which for a frame means that the global table applies.
std::vector<TColor32> CopyColors(const ColorMapObject* map) {
  std::vector<TColor32> out;
  if (!map || !map->Colors || map->ColorCount <= 0) return out;
  out.reserve(size_t(map->ColorCount));
  for (int i = 0; i < map->ColorCount; ++i)
    out.push_back(Color32(255, map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
  return out;
}

// An LZW code of b bits stands for at most 2^b - 1 pixels, at most 4095 for 12 bits: a frame of
// more than 2731 pixels per byte of the file cannot be complete, and is refused before its pixels
// are allocated.
constexpr int64_t kMaxFramePixelsPerByte = 2731;

}  // namespace

// Walks the GIF's records until the terminator, a read error or a refusal. A control extension
// fills `pending`, and the next image record takes it over. Broken data only ends the loop, so the
// complete frames before it are kept; exceeding a limit clears `out` and fails.
bool DecodeGif(const uint8_t* data, size_t size, TGifData& out, std::string* error) {
  out = TGifData{};
  TMemReader reader{data, size, 0};
  int err = 0;
  // giflib keeps the address of `reader` as UserData, so `reader` must outlive the handle.
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &err);
  if (!gif) return Fail(error, "not a GIF file");
  // Closes the handle on every return from here on, the early refusals included.
  struct Closer {
    GifFileType* g;
    ~Closer() {
      int e = 0;
      DGifCloseFile(g, &e);
    }
  } closer{gif};

  if (gif->SWidth <= 0 || gif->SHeight <= 0) return Fail(error, "GIF screen size out of range");
  if (!PictureSizeAllowed(gif->SWidth, gif->SHeight))
    return Fail(error, "GIF: " + limits::PictureLimitMessage("screen", gif->SWidth, gif->SHeight));
  out.Width = gif->SWidth;
  out.Height = gif->SHeight;
  out.GlobalColors = CopyColors(gif->SColorMap);
  out.BackgroundIndex = uint8_t(gif->SBackGroundColor);

  TGifFrame pending;  // carries the last Graphic Control Extension to the next frame
  int64_t totalPixels = 0;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  // beyondData marks the one kind of broken data that has its own message when no frame was read.
  bool broken = false, beyondData = false;
  do {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      broken = true;
      break;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) {
        broken = true;
        break;
      }
      const GifImageDesc& d = gif->Image;
      // Over a limit the whole GIF is refused, whatever frames came before.
      if (out.Frames.size() >= size_t(limits::kMaxGifFrames)) {
        out = TGifData{};
        return Fail(error, "GIF: " + limits::LimitMessage("the number of frames",
                                                          std::to_string(limits::kMaxGifFrames) + " frames"));
      }
      if (!PictureSizeAllowed(d.Width, d.Height)) {
        out = TGifData{};
        return Fail(error, "GIF: " + limits::PictureLimitMessage("frame", d.Width, d.Height));
      }
      // totalPixels covers the frames already stored, so the sum is tested with the new frame
      // before its indices are allocated.
      if (totalPixels + int64_t(d.Width) * d.Height > limits::kMaxGifTotalFramePixels) {
        out = TGifData{};
        return Fail(error, "GIF: " + limits::LimitMessage("the frames' pixels", std::to_string(limits::kMaxGifTotalFramePixels) +
                                                                                     " pixels over all frames"));
      }
      // A file of 1000 bytes allows 2,731,000 pixels, so a frame of 2000 x 2000 ends the reading
      // here. Earlier frames are kept, unlike with the limits above.
      if (int64_t(d.Width) * d.Height > int64_t(size) * kMaxFramePixelsPerByte) {
        broken = beyondData = true;
        break;
      }
      // Negative sides were refused above with the size limit; this catches a side of 0.
      if (d.Width <= 0 || d.Height <= 0) {
        broken = true;
        break;
      }
      // The frame starts from the control data, and clearing `pending` keeps that data from
      // reaching a later frame that has no extension of its own.
      TGifFrame f = pending;
      pending = TGifFrame{};
      f.Left = d.Left;
      f.Top = d.Top;
      f.Width = d.Width;
      f.Height = d.Height;
      f.LocalColors = CopyColors(d.ColorMap);
      f.Indices.assign(size_t(d.Width) * size_t(d.Height), 0);
      bool ok = true;
      if (d.Interlace) {
        // Interlaced rows arrive in four passes but are stored at their final place. For a height
        // of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
          for (int y = kStart[pass]; y < d.Height && ok; y += kStep[pass])
            ok = DGifGetLine(gif, f.Indices.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_OK;
      } else {
        for (int y = 0; y < d.Height && ok; ++y)
          ok = DGifGetLine(gif, f.Indices.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_OK;
      }
      // A frame cut off midway is dropped here, before it is added to Frames.
      if (!ok) {
        broken = true;
        break;
      }
      totalPixels += int64_t(d.Width) * d.Height;
      out.Frames.push_back(std::move(f));
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
        broken = true;
        break;
      }
      bool netscape = false;
      // ext[0] is the length of the block and the data starts at ext[1]. The delay has its low
      // byte first: 44 and 1 give 44 + 256 = 300.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        pending.HasControl = true;
        pending.ControlFlags = ext[1];
        pending.Delay = uint16_t(ext[2] | (ext[3] << 8));
        pending.TransparentIndex = ext[4];
      } else if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                 (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0)) {
        netscape = true;
      }
      // All sub-blocks must be read, even of extensions not used here, before the next record can
      // be asked for; a null `ext` marks the end.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
          broken = true;
          break;
        }
        // The loop count is in a sub-block whose first data byte is 1, low byte first: 5 and 0
        // give 5.
        if (netscape && ext && ext[0] >= 3 && ext[1] == 1) out.LoopCount = ext[2] | (ext[3] << 8);
      }
      // The break inside the inner loop leaves only that loop; this one ends the record loop.
      if (broken) break;
    }
  } while (type != TERMINATE_RECORD_TYPE);

  // Tested before the general message, because beyondData also sets `broken`. With at least one
  // frame stored, broken data still counts as success.
  if (out.Frames.empty() && beyondData) return Fail(error, "GIF frame larger than the file could hold");
  if (out.Frames.empty()) return Fail(error, broken ? "GIF data broken before the first frame" : "GIF without frames");
  return true;
}

}  // namespace lumi
