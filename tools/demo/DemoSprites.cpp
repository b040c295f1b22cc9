#include "demo/DemoSprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "demo/DemoMath.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "platform/os/Files.hpp"

namespace lumi::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TPoint {
  double X, Y;
};

bool InsidePolygon(const std::vector<TPoint>& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const TPoint& a = poly[i];
    const TPoint& b = poly[j];
    if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

bool InsideEllipse(double cx, double cy, double rx, double ry, double x, double y) {
  const double u = (x - cx) / rx, v = (y - cy) / ry;
  return u * u + v * v <= 1.0;
}

// A sprite is a stack of shapes, painted back to front; each shape answers whether a point is
// inside and which colour it has there.
struct TShape {
  std::function<bool(double, double)> Inside;
  std::function<TRgb(double, double)> Colour;
  double Opacity = 1.0;
};

// Renders the shapes with 4 x 4 samples per pixel into straight-alpha ARGB.
TBitmap32 RenderShapes(int w, int h, const std::vector<TShape>& shapes) {
  TBitmap32 out(w, h, 0);
  constexpr int kN = 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      TRgb premul;
      double alpha = 0;
      for (int sy = 0; sy < kN; ++sy) {
        for (int sx = 0; sx < kN; ++sx) {
          const double px = x + (sx + 0.5) / kN, py = y + (sy + 0.5) / kN;
          TRgb c;  // premultiplied by a
          double a = 0;
          for (const TShape& s : shapes) {
            if (!s.Inside(px, py)) continue;
            c = Add(Scale(s.Colour(px, py), s.Opacity), Scale(c, 1 - s.Opacity));
            a = s.Opacity + a * (1 - s.Opacity);
          }
          premul = Add(premul, c);
          alpha += a;
        }
      }
      if (alpha <= 0) continue;
      out.Pixel(x, y) = ToColor32(Scale(premul, 1.0 / alpha), ToByte(alpha / (kN * kN) * 255));
    }
  }
  return out;
}

// ---- gull --------------------------------------------------------------------------------

// Palette of the GIF: index 0 is the transparent colour, the rest the bird's shades.
const std::array<TRgb, 16> kBirdPalette = {
    Rgb(0, 140, 140),  // transparent, never drawn
    Rgb(30, 30, 42),    Rgb(44, 42, 56),    Rgb(60, 56, 72),    Rgb(80, 74, 92),
    Rgb(104, 94, 110),  Rgb(132, 112, 122), Rgb(162, 126, 126), Rgb(192, 142, 128),
    Rgb(222, 168, 140), Rgb(244, 214, 190), Rgb(236, 150, 60),  Rgb(250, 246, 236),
    Rgb(120, 104, 132), Rgb(20, 20, 28),    Rgb(176, 150, 160),
};
constexpr uint8_t kBirdTransparentIndex = 0;

uint8_t NearestBirdColour(TColor32 c) {
  int best = 1;
  double bestD = 1e18;
  for (int i = 1; i < int(kBirdPalette.size()); ++i) {
    const TRgb& p = kBirdPalette[size_t(i)];
    const double dr = p.R - RedOf(c), dg = p.G - GreenOf(c), db = p.B - BlueOf(c);
    const double d = 2 * dr * dr + 4 * dg * dg + db * db;
    if (d < bestD) bestD = d, best = i;
  }
  return uint8_t(best);
}

std::vector<TShape> BirdShapes(int frame) {
  // Wing beat: a sine over the frames, held a little longer at the top of the stroke.
  const double phase = 2 * kPi * frame / kBirdFrames;
  const double lift = std::sin(phase) * 0.95 + 0.15;  // > 0 wings up
  // On the way up the wing is half folded and swept back; it beats down fully spread, and the
  // body rises with each down-beat.
  const double fold = std::max(0.0, std::cos(phase));
  const double cy = 18 + 1.2 * std::cos(phase);
  std::vector<TShape> shapes;

  auto wing = [&](double scale, double shade) {
    // The wing as seen from the side: a spine from the shoulder to the swept-back tip, with a
    // chord that narrows towards the tip; the leading edge bows forward a little.
    const double sweep = 5 + 3 * std::fabs(lift) + 4 * fold;
    const TPoint shoulder{24.5, cy}, tip{18.5 - sweep, cy - 16.5 * lift * scale * (1 - 0.2 * fold)};
    std::vector<TPoint> lead, trail;
    for (int i = 0; i <= 8; ++i) {
      const double u = i / 8.0;
      const double sx = Mix(shoulder.X, tip.X, u) + 2.2 * std::sin(kPi * u);
      const double sy = Mix(shoulder.Y, tip.Y, u);
      const double chord = 8.5 * std::pow(1 - u, 0.8) + 0.6;
      lead.push_back({sx + 0.4 * chord, sy});
      trail.push_back({sx - 0.6 * chord, sy});
    }
    std::vector<TPoint> poly(lead.begin(), lead.end());
    poly.insert(poly.end(), trail.rbegin(), trail.rend());
    if (std::fabs(lift) < 0.2) {
      // Edge-on at mid stroke: a slim blade along the body.
      poly = {{28.0, cy - 1.2}, {12.0, cy - 2.0 - 2.0 * lift}, {13.0, cy + 0.4}, {27.0, cy + 1.0}};
    }
    shapes.push_back({[poly](double x, double y) { return InsidePolygon(poly, x, y); },
                      [=](double x, double y) {
                        // Dark tips, lighter where the light from below shines through.
                        const double toTip = Clamp01((28 - x) / 14.0 + std::fabs(y - cy) / 20.0);
                        return Scale(Mix(Rgb(124, 108, 130), Rgb(34, 32, 46), toTip), shade);
                      }});
  };

  wing(0.8, 0.75);  // far wing, behind the body
  // Tail: a short fork behind the body.
  const std::vector<TPoint> tail = {{17, cy - 1.2}, {8.5, cy - 2.8}, {10.5, cy + 0.2}, {8.8, cy + 2.8}, {17, cy + 1.8}};
  shapes.push_back({[tail](double x, double y) { return InsidePolygon(tail, x, y); },
                    [](double, double) { return Rgb(52, 48, 64); }});
  // Body and head, lit warm from below by the sunset.
  shapes.push_back({[=](double x, double y) { return InsideEllipse(24.5, cy + 0.3, 9.5, 3.4, x, y); },
                    [=](double, double y) { return Mix(Rgb(66, 60, 78), Rgb(226, 170, 142), SmoothStep(cy - 1.5, cy + 3.5, y)); }});
  shapes.push_back({[=](double x, double y) { return InsideEllipse(33.6, cy - 1.6, 3.1, 2.8, x, y); },
                    [=](double, double y) { return Mix(Rgb(70, 64, 82), Rgb(234, 196, 170), SmoothStep(cy - 2.5, cy + 1.5, y)); }});
  const std::vector<TPoint> beak = {{36.2, cy - 2.4}, {40.2, cy - 1.2}, {36.2, cy - 0.4}};
  shapes.push_back({[beak](double x, double y) { return InsidePolygon(beak, x, y); },
                    [](double, double) { return Rgb(236, 150, 60); }});
  shapes.push_back({[=](double x, double y) { return InsideEllipse(34.6, cy - 2.3, 0.7, 0.7, x, y); },
                    [](double, double) { return Rgb(20, 20, 28); }});
  wing(1.0, 1.0);  // near wing, in front
  return shapes;
}

}  // namespace

TBitmap32 PaintBirdFrame(int frame) {
  TBitmap32 soft = RenderShapes(kBirdWidth, kBirdHeight, BirdShapes(frame));
  // A GIF knows only opaque and transparent pixels: half-covered edge pixels decide by coverage.
  soft.ForEachPixel([](TColor32& px) { px = AlphaOf(px) >= 110 ? (px | 0xFF000000u) : 0u; });
  return soft;
}

bool WriteBirdGif(const std::string& path, std::string* error) {
  TGifData gif;
  gif.Width = kBirdWidth;
  gif.Height = kBirdHeight;
  gif.BackgroundIndex = kBirdTransparentIndex;
  gif.LoopCount = 0;  // NETSCAPE2.0 loop count 0: play forever
  for (size_t i = 0; i < 16; ++i)
    gif.GlobalColors.push_back(
        Color32(255, ToByte(kBirdPalette[i].R), ToByte(kBirdPalette[i].G), ToByte(kBirdPalette[i].B)));
  for (int f = 0; f < kBirdFrames; ++f) {
    // Each frame is whole, so the previous one is cleared (restore to background) first.
    TGifFrame frame;
    frame.Width = kBirdWidth;
    frame.Height = kBirdHeight;
    frame.HasControl = true;
    frame.SetDisposal(2);
    frame.SetTransparentFlag(true);
    frame.Delay = uint16_t(kBirdFrameDelay);
    frame.TransparentIndex = uint8_t(kBirdTransparentIndex);
    const TBitmap32 picture = PaintBirdFrame(f);
    frame.Indices.resize(size_t(kBirdWidth) * kBirdHeight);
    for (int y = 0; y < kBirdHeight; ++y)
      for (int x = 0; x < kBirdWidth; ++x) {
        const TColor32 c = picture.Pixel(x, y);
        frame.Indices[size_t(y) * kBirdWidth + size_t(x)] =
            uint8_t(AlphaOf(c) ? NearestBirdColour(c) : kBirdTransparentIndex);
      }
    gif.Frames.push_back(std::move(frame));
  }
  const std::vector<uint8_t> bytes = EncodeGif(gif);
  if (bytes.empty() || !WriteFileBytes(path, bytes.data(), bytes.size())) {
    if (error) *error = "cannot write " + path;
    DeleteFileIfExists(path);
    return false;
  }
  return true;
}

// ---- boat --------------------------------------------------------------------------------

TBitmap32 PaintBoat() {
  constexpr int kW = 84, kH = 72;
  std::vector<TShape> shapes;
  // Soft shadow where the hull meets the water.
  shapes.push_back({[](double x, double y) { return InsideEllipse(42, 63.5, 32, 3.2, x, y); },
                    [](double, double) { return Rgb(14, 18, 30); }, 0.45});
  const std::vector<TPoint> hull = {{6, 52}, {78, 50}, {72, 58}, {66, 63}, {18, 63}, {11, 58}};
  shapes.push_back({[hull](double x, double y) { return InsidePolygon(hull, x, y); },
                    [](double x, double y) {
                      TRgb c = Mix(Rgb(110, 62, 40), Rgb(52, 30, 26), SmoothStep(52, 63, y));
                      // Warm light from the sun, which lies to the right of the boat's track.
                      return Mix(c, Rgb(214, 130, 80), 0.35 * SmoothStep(20, 78, x) * (1 - SmoothStep(52, 57, y)));
                    }});
  // A pale stripe along the gunwale.
  const std::vector<TPoint> stripe = {{7, 52}, {77, 50}, {76, 51.6}, {8, 53.6}};
  shapes.push_back({[stripe](double x, double y) { return InsidePolygon(stripe, x, y); },
                    [](double, double) { return Rgb(232, 204, 160); }});
  // Mast.
  shapes.push_back({[](double x, double y) { return x > 39.2 && x < 41.0 && y > 6 && y < 52; },
                    [](double, double) { return Rgb(70, 46, 34); }});
  // Mainsail and jib, lit from the right.
  const std::vector<TPoint> mainsail = {{38.8, 8}, {38.8, 48}, {12, 48}};
  shapes.push_back({[mainsail](double x, double y) { return InsidePolygon(mainsail, x, y); },
                    [](double x, double y) {
                      const TRgb c = Mix(Rgb(182, 160, 150), Rgb(250, 232, 204), SmoothStep(14, 38, x));
                      return Scale(c, 0.92 + 0.08 * SmoothStep(8, 48, y));
                    }});
  const std::vector<TPoint> jib = {{41.6, 10}, {66, 47}, {41.6, 47}};
  shapes.push_back({[jib](double x, double y) { return InsidePolygon(jib, x, y); },
                    [](double x, double) { return Mix(Rgb(250, 226, 190), Rgb(255, 206, 150), SmoothStep(42, 64, x)); }});
  // Pennant at the masthead.
  const std::vector<TPoint> flag = {{41, 5}, {51, 7.5}, {41, 10}};
  shapes.push_back({[flag](double x, double y) { return InsidePolygon(flag, x, y); },
                    [](double, double) { return Rgb(196, 52, 48); }});
  return RenderShapes(kW, kH, shapes);
}

}  // namespace lumi::demo
