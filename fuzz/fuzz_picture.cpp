// Still pictures from arbitrary bytes: the one entry that sniffs and decodes, and behind it the
// JPEG, PNG and BMP decoders, each of which sees every input (a wrong signature must be refused as
// cleanly as a broken body); a picture that decodes has a size within the limit and all its pixels.
#include <string>

#include "platform/PictureDecoding.hpp"
#include "platform/codecs/StillDecoders.hpp"

namespace {

void CheckPicture(const lumi::TBitmap32& b) {
  if (b.Width() <= 0 || b.Height() <= 0 || !lumi::PictureSizeAllowed(b.Width(), b.Height()) ||
      b.RowPitch() != b.Width())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  using namespace lumi::codecs;
  const TPictureResult still = DecodePicture({data, size});
  if (still) {
    CheckPicture(still.Image().Pixels);
    if (still.Format != SniffImageFormat(data, size)) __builtin_trap();
  } else if (still.Error().empty()) {
    __builtin_trap();
  }
  std::string error;
  TBitmap32 jpeg;
  if (DecodeJpeg(data, size, jpeg, &error)) CheckPicture(jpeg);
  TDecodedImage png;
  if (DecodePng(data, size, png, &error)) {
    CheckPicture(png.Pixels);
    if (png.HasAlpha && png.Alpha.size() != size_t(png.Pixels.Width()) * size_t(png.Pixels.Height())) __builtin_trap();
  }
  TBitmap32 bmp;
  if (DecodeBmp(data, size, bmp, &error)) CheckPicture(bmp);
  return 0;
}
