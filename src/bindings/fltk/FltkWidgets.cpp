#include "bindings/fltk/FltkWidgets.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "bindings/fltk/TextWrap.hpp"

namespace lumi {

namespace {

Fl_Color Rgb(uint32_t rgb) { return fl_rgb_color(uchar(rgb >> 16), uchar(rgb >> 8), uchar(rgb)); }

constexpr uint32_t kAccent = 0x0078D7;
constexpr uint32_t kAccentPressed = 0x005A9E;

// The part of the pixel centred on (px, py) that a rounded rectangle covers, from its signed
// distance: a ramp of one pixel gives edges as smooth as the system's own.
double Coverage(double px, double py, const TBackdrop::TShape& s) {
  const double hw = s.Width / 2.0, hh = s.Height / 2.0;
  const double r = std::min({double(s.Radius), hw, hh});
  const double qx = std::abs(px - (s.Left + hw)) - (hw - r);
  const double qy = std::abs(py - (s.Top + hh)) - (hh - r);
  const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
  return std::clamp(0.5 - d / s.Edge, 0.0, 1.0);
}

void PanelFrame(int x, int y, int w, int h, Fl_Color c) {
  fl_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
  fl_color(Rgb(0xC4C4C4));
  fl_rect(x, y, w, h);
}

// The picture sits 8 pixels inside; the inner hairline keeps a light picture apart from the mat.
void PictureFrame(int x, int y, int w, int h, Fl_Color c) {
  fl_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
  fl_color(Rgb(0xB4B4B4));
  fl_rect(x, y, w, h);
  fl_color(Rgb(0xDCDCDC));
  fl_rect(x + 7, y + 7, w - 14, h - 14);
}

}  // namespace

void RegisterDialogBoxTypes() {
  Fl::set_boxtype(kPanelFrameBox, PanelFrame, 1, 1, 2, 2);
  Fl::set_boxtype(kPictureFrameBox, PictureFrame, 1, 1, 2, 2);
}

TTickSlider::TTickSlider(int x, int y, int w, int h, int maximum, int tickEvery)
    : Fl_Slider(FL_HOR_SLIDER, x, y, w, h, nullptr), TickEvery(tickEvery) {
  box(FL_FLAT_BOX);
  color(FL_WHITE);
  bounds(0, maximum);
  step(1);
  // Fl_Slider maps the mouse with a thumb of slider_size() times the width.
  slider_size(double(kThumbWidth) / w);
}

int TTickSlider::Position() const { return int(std::lround(value())); }

int TTickSlider::ThumbLeft() const {
  const double span = maximum() - minimum();
  const double val = span == 0 ? 0.5 : std::clamp((value() - minimum()) / span, 0.0, 1.0);
  return x() + int(val * (w() - kThumbWidth) + .5);
}

void TTickSlider::draw() {
  const int X = x(), Y = y(), W = w();
  const bool on = active_r();
  fl_color(color());
  fl_rectf(X, Y, W, h());

  fl_color(Rgb(0xD6D6D6));
  fl_rect(X + 2, Y + 6, W - 4, 4);
  fl_color(Rgb(0xE7EAEA));
  fl_rectf(X + 3, Y + 7, W - 6, 2);

  // A tick lies under the thumb's centre at each of its positions.
  const int steps = int(std::lround(maximum() - minimum()));
  fl_color(Rgb(on ? 0x9A9A9A : 0xC8C8C8));
  for (int i = 0; TickEvery > 0 && i <= steps; i += TickEvery) {
    const int cx = X + kThumbWidth / 2 + int(double(i) / steps * (W - kThumbWidth) + .5);
    fl_yxline(cx, Y + 16, Y + 18);
  }

  const bool pressed = Fl::pushed() == this;
  fl_color(Rgb(!on ? 0xCCCCCC : pressed ? kAccentPressed : kAccent));
  const int tx = ThumbLeft();
  fl_rectf(tx, Y + 1, kThumbWidth, 14);
  if (Fl::focus() == this && Fl::visible_focus()) draw_focus(FL_FLAT_BOX, X, Y, W, h());
}

TCheckBox::TCheckBox(int x, int y, int w, int h, const char* caption) : Fl_Check_Button(x, y, w, h, caption) {
  box(FL_FLAT_BOX);  // a redraw paints the background, never the caption over itself
}

void TCheckBox::draw() {
  const bool on = active_r();
  fl_color(color());  // the panel's white, also when greyed out
  fl_rectf(x(), y(), w(), h());
  const int bx = x(), by = y() + (h() - kBoxSide) / 2;
  fl_color(on ? FL_WHITE : Rgb(0xF4F4F4));
  fl_rectf(bx + 1, by + 1, kBoxSide - 2, kBoxSide - 2);
  fl_color(Rgb(on ? 0x333333 : 0xBCBCBC));
  fl_rect(bx, by, kBoxSide, kBoxSide);
  if (value()) {
    // The classic mark: columns of three pixels falling, then rising, over 7 x 7.
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    fl_color(Rgb(on ? 0x202020 : 0xA8A8A8));
    for (int i = 0; i < 7; ++i) fl_yxline(bx + 3 + i, by + 3 + kTop[i], by + 5 + kTop[i]);
  }
  const int tx = bx + kCaptionLeft;
  draw_label(tx, y(), w() - kCaptionLeft, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  if (Fl::focus() == this && Fl::visible_focus()) {
    fl_font(labelfont(), labelsize());
    const int tw = std::min(int(fl_width(label()) + 0.5), w() - kCaptionLeft);
    draw_focus(FL_FLAT_BOX, tx - 2, y(), tw + 4, h());
  }
}

TTextBox::TTextBox(int x, int y, int w, int h, int linePitch, bool wrap)
    : Fl_Widget(x, y, w, h), LinePitch(linePitch), Wrap(wrap) {
  box(FL_NO_BOX);
}

void TTextBox::Text(const std::string& text) {
  Value = text;
  // Without a box of its own, the parent must paint the background first.
  if (window()) window()->damage(FL_DAMAGE_ALL, x(), y(), w(), h());
}

void TTextBox::draw() {
  const auto measure = [this](int size, const std::string& s) {
    fl_font(labelfont(), size);
    return fl_width(s.c_str(), int(s.size()));
  };
  TFittedText fitted;
  if (Wrap) {
    // A text too long for the box is set a size or two smaller, lines closer with it, before it is
    // cut with an ellipsis.
    const int size = labelsize();
    const int sizes[] = {size, size - 1, size - 2};
    fitted = FitText(Value, w(), h(), sizes, measure, [&](int s) { return LinePitch - (size - s); });
  } else {
    fitted.Size = labelsize();
    fitted.Pitch = LinePitch;
    fitted.Lines = {WrapText(Value, 1e9, [&](const std::string& s) { return measure(fitted.Size, s); }).front()};
  }
  fl_font(labelfont(), fitted.Size);
  // The font's height centred in each line's pitch.
  const int baseline = (fitted.Pitch + fl_height()) / 2 - fl_descent();
  fl_push_clip(x(), y(), w(), h());
  fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
  for (size_t i = 0; i < fitted.Lines.size() && int(i + 1) * fitted.Pitch <= h(); ++i)
    fl_draw(fitted.Lines[i].c_str(), int(fitted.Lines[i].size()), x(), y() + int(i) * fitted.Pitch + baseline);
  fl_pop_clip();
}

TPreviewBox::TPreviewBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_FLAT_BOX);
  color(FL_WHITE);
}

void TPreviewBox::Show(const TBitmap32& picture) {
  if (!Image || Image->w() != picture.Width() || Image->h() != picture.Height()) {
    Image.reset();  // it points into the buffer
    Rgb.assign(size_t(std::max(picture.Width(), 0)) * size_t(std::max(picture.Height(), 0)) * 3, 0);
    if (!Rgb.empty()) Image = std::make_unique<Fl_RGB_Image>(Rgb.data(), picture.Width(), picture.Height(), 3);
  }
  uint8_t* out = Rgb.data();
  picture.ForEachPixel([&](TColor32 c) {
    out[0] = RedOf(c);
    out[1] = GreenOf(c);
    out[2] = BlueOf(c);
    out += 3;
  });
  if (Image) Image->uncache();  // the server's copy is of the previous picture
  redraw();
}

void TPreviewBox::draw() {
  fl_push_clip(x(), y(), w(), h());
  if (!Image || Image->w() < w() || Image->h() < h()) draw_box();
  if (Image) Image->draw(x(), y());
  fl_pop_clip();
}

TBackdrop::TBackdrop(int x, int y, int w, int h, uint32_t background, const std::vector<TShape>& shapes)
    : Fl_Widget(x, y, w, h), Rgb(size_t(w) * size_t(h) * 3) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      double r = (background >> 16) & 0xFF, g = (background >> 8) & 0xFF, b = background & 0xFF;
      for (const TShape& s : shapes) {
        const double a = Coverage(px + 0.5, py + 0.5, s);
        r += (((s.Colour >> 16) & 0xFF) - r) * a;
        g += (((s.Colour >> 8) & 0xFF) - g) * a;
        b += ((s.Colour & 0xFF) - b) * a;
      }
      uint8_t* out = &Rgb[(size_t(py) * size_t(w) + size_t(px)) * 3];
      out[0] = uint8_t(std::lround(r));
      out[1] = uint8_t(std::lround(g));
      out[2] = uint8_t(std::lround(b));
    }
  Image = std::make_unique<Fl_RGB_Image>(Rgb.data(), w, h, 3);
}

void TBackdrop::draw() { Image->draw(x(), y()); }

TDefaultButton::TDefaultButton(int x, int y, int w, int h, const char* label) : Fl_Button(x, y, w, h, label) {}

int TDefaultButton::handle(int event) {
  if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    simulate_key_action();
    do_callback();
    return 1;
  }
  return Fl_Button::handle(event);
}

// The accent replaces the scheme's own outline, corners left out as it leaves them.
void TDefaultButton::draw() {
  Fl_Button::draw();
  const int X = x(), Y = y(), R = x() + w() - 1, B = y() + h() - 1;
  fl_color(active_r() ? Rgb(kAccent) : Rgb(0xBFBFBF));
  fl_xyline(X + 1, Y, R - 1);
  fl_xyline(X + 1, B, R - 1);
  fl_yxline(X, Y + 1, B - 1);
  fl_yxline(R, Y + 1, B - 1);
}

}  // namespace lumi
