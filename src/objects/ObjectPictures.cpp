// Picture files, transparency and drawing of the still-image objects.
#include <array>

#include "objects/GifPlayer.hpp"
#include "objects/ObjectDraw.hpp"
#include "objects/CommonDir.hpp"
#include "objects/uObject.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/PictureDecoding.hpp"
#include "platform/Numeric.hpp"

namespace lumi {

namespace {
// Colours of the Windows system colour indices 0..30 as a default desktop shows them.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};
}  // namespace

// A negative value names a system colour by its low byte: 0xFF000005 is index 5, white. An index
// past the table gives opaque black. The result has full alpha in either branch.
TColor32 WindowsColorToColor32(int32_t color) {
  if (color < 0) {
    const uint32_t index = uint32_t(color) & 0xFF;
    return 0xFF000000u | (index < kSystemColors.size() ? kSystemColors[index] : 0u);
  }
  const uint32_t c = uint32_t(color);  // 00BBGGRR
  // Red sits in the lowest byte, so 0x00FF8000 becomes red 0, green 128, blue 255. The top byte is
  // dropped.
  return Color32(255, uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
}

// Alpha is masked off on both sides, so only RGB has to match. With duplicate entries the lowest
// index wins; an empty table gives -1.
int32_t FindColorIndex(const std::vector<TColor32>& table, int32_t color) {
  const TColor32 want = WindowsColorToColor32(color) & 0xFFFFFF;
  for (size_t i = 0; i < table.size(); ++i)
    if ((table[i] & 0xFFFFFF) == want) return int32_t(i);
  return -1;
}

// ---- TAnimImgObject -----------------------------------------------------------------------

std::string TAnimImgObject::ResolveFileName() {
  if (!FileName.empty() && FileExists(FileName)) return FileName;
  const std::string name = ExtractFileName(FileName);
  // FileName is replaced even when the checks below fail: the caller then gets an empty path while
  // the member keeps the shared-folder one.
  FileName = GetCommonDir() + "images" + kPathSeparator + name;
  // Only a plain name may reach into the shared folder.
  if (IsPlainFileName(name) && FileExists(FileName)) return FileName;
  return {};
}

// ---- TImgObject ---------------------------------------------------------------------------

TImgObject::TImgObject() = default;

TImgObject::~TImgObject() = default;

void TImgObject::LoadPicture(const std::string& path) {
  // A missing file leaves the previous picture and its flags untouched. Past this line the old
  // state is cleared first, so a file that cannot be decoded ends as an empty picture of size 0.
  if (!FileExists(path)) return;
  Picture.SetSize(0, 0);
  AlphaPlane.clear();
  HasAlpha = false;
  IsPng = false;
  TDecodedImage decoded;
  if (std::vector<uint8_t> bytes; limits::ReadResourceFile(path, bytes)) {
    // The still decoder goes first; only when it yields no image but recognises the GIF format is
    // the data decoded as an animation.
    TPictureResult still = DecodePicture(bytes);
    TGifData gif;
    if (still) {
      decoded = std::move(still.Image());
    } else if (still.Format == TImageFormat::Gif && DecodeGif(bytes.data(), bytes.size(), gif)) {
      // A still picture shows the first frame over the GIF's background colour.
      const TColor32 bg = gif.BackgroundIndex < gif.GlobalColors.size() ? gif.GlobalColors[gif.BackgroundIndex]
                                                                         : Color32(255, 0, 0, 0);
      decoded.Pixels.SetSize(gif.Width, gif.Height, bg);
      DrawGifFrame(gif, 0, decoded.Pixels);
    }
    // A picture outside the permitted size is dropped here, leaving Picture empty and both
    // dimensions 0.
    if (PictureSizeAllowed(decoded.Pixels.Width(), decoded.Pixels.Height())) Picture = std::move(decoded.Pixels);
  }
  // The extension decides, not the content: alpha decoded from a file with another extension is
  // not kept.
  if (UpperAscii(ExtractFileExt(path)) == ".PNG") {
    IsPng = true;
    // The plane must hold one value per pixel of Picture, because drawing pairs the two by
    // position.
    if (decoded.HasAlpha && decoded.Alpha.size() == size_t(Picture.Width()) * size_t(Picture.Height())) {
      AlphaPlane = std::move(decoded.Alpha);
      HasAlpha = true;
    }
  }
  // By default the bottom-left pixel gives the key colour; TransparentType 2 replaces it with the
  // configured one.
  KeyColor = Picture.Empty() ? 0 : Picture.Pixel(0, Picture.Height() - 1);
  if (TransparentType == 2) KeyColor = WindowsColorToColor32(TransparentColor);
  MirrorPicture.SetSize(Picture.Width(), Picture.Height());
  PicWidth = Picture.Width();
  PicHeight = Picture.Height();
}

void TAnimImgObject::DecodePictureFile() {
  if (Decoded) return;
  // Set before the lookup, so a missing file is not searched for again while the flag stays set.
  Decoded = true;
  const std::string path = ResolveFileName();
  HasFile = !path.empty();
  if (!HasFile) {
    Picture.SetSize(0, 0);
    MirrorPicture.SetSize(0, 0);
    PicWidth = PicHeight = 0;
    return;
  }
  LoadPicture(path);
}

// False means there is no file. A view is still published, and its zero picture size keeps it
// undisplayed.
bool TAnimImgObject::PicturePrepared() {
  DecodePictureFile();
  if (!HasFile) {
    Published = MakeView();
    return false;
  }
  Picture.MasterAlpha = MirrorPicture.MasterAlpha = OpacityAlpha();
  return true;
}

std::unique_ptr<TAnimObject> TImgObject::Clone() const { return std::make_unique<TImgObject>(*this); }

// Without a file the base Prepare is skipped, so area, start point and schedule are not set up.
void TImgObject::Prepare(uint32_t now, TRandom& random) {
  if (!PicturePrepared()) return;
  Picture.Resampler = MirrorPicture.Resampler = TResampler::Draft;
  TAnimObject::Prepare(now, random);
}

void TImgObject::Draw(TBitmap32& target, const TObjectView& v) {
  if (Picture.Empty()) return;
  const TBitmap32& src = PictureAsShown(v.Flipped);
  const uint32_t master = v.Alpha;
  // A PNG of type 0 relies on its alpha plane instead of a key colour; a PNG of type 1, or a BMP
  // of type 0, is keyed.
  const bool keyed = Transparent && !(IsPng && TransparentType == 0);
  const TColor32 key = KeyColor;
  const bool plane = Transparent && TransparentType == 0 && HasAlpha &&
                     AlphaPlane.size() == size_t(Picture.Width()) * size_t(Picture.Height());
  if (keyed) {
    // Pixels equal to the key leave the background as it was; the others blend with the view's
    // alpha.
    StretchPicture(src, target, v, DrawColumns,
                   [=](TColor32 F, TColor32 B, int32_t, int32_t) { return F == key ? B : BlendOver(F, B, master); });
  } else {
    // AlphaPlane stays in unmirrored order while src may be the mirrored copy, hence v.Flipped is
    // passed along.
    StretchPictureOver(src, plane ? AlphaPlane.data() : nullptr, v.Flipped, master, target, v, DrawColumns,
                       DrawPixels, DrawAlphas);
  }
}

}  // namespace lumi
