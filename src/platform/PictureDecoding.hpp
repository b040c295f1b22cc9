#pragma once
// Picture decoding from bytes in memory into the engine's own picture types: one entry for still
// pictures (JPEG, PNG, BMP), which tells the format by its leading bytes, and one for GIFs with
// their frames. Every system fills these declarations with its own decoders (platform/codecs/),
// so nothing here may name a codec library's types.
// Decoders never read outside their input, refuse pictures larger than the size limit and
// report failure instead of throwing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

enum class TImageFormat { Unknown, Jpeg, Png, Bmp, Gif };
// The format by its leading bytes; the file name's extension is not consulted.
TImageFormat SniffImageFormat(const uint8_t* data, size_t size);

struct TDecodedImage {
  TBitmap32 Pixels;            // every pixel with alpha 255 (32-bit BMPs keep their alpha bytes)
  std::vector<uint8_t> Alpha;  // PNG alpha plane, width x height, rows from the top; empty if none
  bool HasAlpha = false;
};

// What DecodePicture gives: the picture, or the text of why there is none.
struct TPictureResult {
  TImageFormat Format = TImageFormat::Unknown;  // as the leading bytes say, also when decoding failed
  std::variant<std::string, TDecodedImage> Value;

  bool Ok() const { return std::holds_alternative<TDecodedImage>(Value); }
  explicit operator bool() const { return Ok(); }
  // Only when Ok.
  TDecodedImage& Image() { return std::get<TDecodedImage>(Value); }
  const TDecodedImage& Image() const { return std::get<TDecodedImage>(Value); }
  // Empty when Ok. The decoders' texts start with the format's name ("JPEG: ...").
  std::string Error() const { return Ok() ? std::string() : std::get<std::string>(Value); }
};

// A still picture in whichever of JPEG, PNG and BMP its bytes are. A GIF is refused with
// Format Gif (its frames come from DecodeGif), anything else with Format Unknown.
TPictureResult DecodePicture(std::span<const uint8_t> bytes);

// For a decoder that read a picture with its alpha bytes: copies them into the alpha plane when
// the picture has transparency and makes every pixel opaque, since transparency travels in the
// plane.
void SeparateAlphaPlane(TDecodedImage& image, bool hasAlpha);

// A GIF as written rather than as composed: each frame keeps its indices, colour table and
// Graphic Control Extension, so that objects can rewrite transparency and disposal before playing.
struct TGifFrame {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;       // Width x Height, rows from the top (de-interlaced)
  std::vector<TColor32> LocalColors;  // opaque ARGB; empty: the global table applies
  bool HasControl = false;            // a Graphic Control Extension precedes the frame
  uint8_t ControlFlags = 0;           // its packed byte: disposal in bits 2..4, transparency in bit 0
  uint16_t Delay = 0;                 // hundredths of a second as written
  uint8_t TransparentIndex = 0;

  int32_t Disposal() const { return (ControlFlags >> 2) & 7; }
  void SetDisposal(int32_t d) { ControlFlags = uint8_t((ControlFlags & ~0x1C) | ((d & 7) << 2)); }
  bool TransparentFlag() const { return (ControlFlags & 1) != 0; }
  void SetTransparentFlag(bool on) { ControlFlags = uint8_t(on ? (ControlFlags | 1) : (ControlFlags & ~1)); }
};

struct TGifData {
  int32_t Width = 0, Height = 0;  // logical screen
  std::vector<TColor32> GlobalColors;
  uint8_t BackgroundIndex = 0;
  int32_t LoopCount = -1;  // NETSCAPE2.0 loop count; -1 when the GIF has none (play once)
  std::vector<TGifFrame> Frames;

  // Colour of an index in the frame's table, opaque black outside the table.
  TColor32 ColorOf(const TGifFrame& f, uint8_t index) const;
};

// Refuses screens and frames beyond the picture size limit. A GIF cut off after at least one
// complete frame keeps the complete frames; false when no frame could be read.
bool DecodeGif(const uint8_t* data, size_t size, TGifData& out, std::string* error = nullptr);

}  // namespace lumi
