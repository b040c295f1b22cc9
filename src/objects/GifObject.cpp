// Animated GIF objects: loading with the transparency and disposal rewrites, the player that
// times frames on its own thread, and drawing.
#include "objects/GifPlayer.hpp"
#include "objects/ObjectDraw.hpp"
#include "objects/uObject.hpp"
#include "platform/os/Files.hpp"
#include "platform/PictureDecoding.hpp"

namespace lumi {

namespace {
constexpr TColor32 kGifKeyColor = 0x00FFFF00;  // yellow with alpha 0

// Windows colour value (00BBGGRR) of an opaque ARGB colour.
int32_t ToWindowsColor(TColor32 c) { return int32_t(RedOf(c) | (GreenOf(c) << 8) | (BlueOf(c) << 16)); }
}  // namespace

TGifObject::TGifObject() : Gif(std::make_unique<TGifData>()) {}

TGifObject::TGifObject(const TGifObject& other)
    : TAnimImgObject(other), Gif(other.Gif), AnimSpeed(other.AnimSpeed), RefreshFrame(other.RefreshFrame) {}

TGifObject::~TGifObject() { StopPainting(); }

std::unique_ptr<TAnimObject> TGifObject::Clone() const { return std::make_unique<TGifObject>(*this); }

int32_t TGifObject::SpeedPercent() const {
  const int64_t p = AnimSpeed <= 10 ? int64_t(AnimSpeed) * 10 : (int64_t(AnimSpeed) - 10) * 50 + 100;
  return int32_t(p < 0 ? 0 : p > 1000 ? 1000 : p);
}

void TGifObject::StopPainting() {
  if (!Painting) return;
  Painter.reset();
  Painting = false;
}

void TGifObject::LoadPicture(const std::string& path) {
  if (!FileExists(path)) return;
  try {
    StopPainting();
    std::vector<uint8_t> bytes;
    if (!limits::ReadResourceFile(path, bytes)) return;
    auto gif = std::make_unique<TGifData>();
    if (!DecodeGif(bytes.data(), bytes.size(), *gif)) return;

    if (TransparentType == 1 || TransparentType == 2) {
      int32_t color = TransparentColor;
      if (TransparentType == 1) {
        // The bottom-left pixel of the first frame as it is first drawn.
        const TGifFrame& f0 = gif->Frames[0];
        const int32_t x = 0 - f0.Left, y = gif->Height - 1 - f0.Top;
        TColor32 c = gif->BackgroundIndex < gif->GlobalColors.size() ? gif->GlobalColors[gif->BackgroundIndex]
                                                                      : Color32(255, 0, 0, 0);
        if (x >= 0 && y >= 0 && x < f0.Width && y < f0.Height)
          c = gif->ColorOf(f0, f0.Indices[size_t(y) * size_t(f0.Width) + size_t(x)]);
        color = ToWindowsColor(c);
      }
      const int32_t index = FindColorIndex(gif->GlobalColors, color);
      for (auto& f : gif->Frames) {
        if (!f.HasControl) continue;
        f.SetTransparentFlag(Transparent && index >= 0);
        if (index >= 0) f.TransparentIndex = uint8_t(index);
      }
    } else {
      for (auto& f : gif->Frames)
        if (f.HasControl) f.SetTransparentFlag(Transparent);
    }
    if (RefreshFrame)
      for (auto& f : gif->Frames)
        if (f.HasControl) f.SetDisposal(2);

    Gif = std::move(gif);
    KeyColor = kGifKeyColor;
    Picture.SetSize(Gif->Width, Gif->Height, KeyColor);
    MirrorPicture.SetSize(Gif->Width, Gif->Height, KeyColor);
    Picture.Resampler = MirrorPicture.Resampler = TResampler::Nearest;
    PicWidth = Gif->Width;
    PicHeight = Gif->Height;
  } catch (...) {
    // A picture that cannot be loaded leaves the object as it was.
  }
}

void TGifObject::Prepare(uint32_t now, TRandom& random) {
  if (!PicturePrepared()) return;
  TAnimObject::Prepare(now, random);
  if (!Gif) return;
  // The frames are counted from now on, from frame 0 over a clear picture.
  Painter = std::make_unique<TGifPlayer>(*Gif, SpeedPercent(), now);
  Painting = true;
  if (!Gif->Frames.empty() && Picture.Width() == Gif->Width && Picture.Height() == Gif->Height) {
    Picture.Clear(KeyColor);
    DrawGifFrame(*Gif, 0, Picture);
  }
}

void TGifObject::StopAnimation() {
  StopPainting();
  TAnimObject::StopAnimation();
}

void TGifObject::AdvanceTiming(uint32_t now) {
  if (Painting && Painter) Painter->AdvanceTo(now);
}

void TGifObject::SyncPicture() {
  if (Painting && Painter && Gif && Picture.Width() == Gif->Width && Picture.Height() == Gif->Height)
    Painter->Sync(*Gif, Picture, KeyColor);
}

void TGifObject::Draw(TBitmap32& target, const TObjectView& v) {
  if (Picture.Empty()) return;
  const TBitmap32& src = PictureAsShown(v.Flipped);
  const uint32_t master = v.Alpha;
  // Frames land in the picture as opaque colours while the key colour has alpha 0, so the key
  // test looks at the colour alone: a pure yellow GIF pixel is not drawn either.
  const TColor32 key = KeyColor & 0xFFFFFF;
  StretchPicture(src, target, v, DrawColumns, [=](TColor32 F, TColor32 B, int32_t, int32_t) {
    return (F & 0xFFFFFF) == key ? B : BlendOver(F, B, master);
  });
}

}  // namespace lumi
