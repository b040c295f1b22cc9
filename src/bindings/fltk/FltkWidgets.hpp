#pragma once
// The few widgets the settings dialog needs that FLTK 1.3 lacks or draws unlike a native dialog:
// a track bar with tick marks, check boxes, wrapped text, the preview picture, the panel backdrop
// and the default button.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Widget.H>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi {

// A horizontal track bar of whole positions with a tick mark every TickEvery positions. The
// thumb is as wide as Fl_Slider's own mouse handling assumes, so clicks land where it is drawn.
class TTickSlider final : public Fl_Slider {
 public:
  static constexpr int kThumbWidth = 15;
  TTickSlider(int x, int y, int w, int h, int maximum, int tickEvery);
  int Position() const;

 protected:
  void draw() override;

 private:
  int ThumbLeft() const;
  int TickEvery;
};

// The preview: a copy of the last picture in RGB bytes, painted as an Fl_RGB_Image. The buffer
// and the image are made again only when the picture's size changes.
class TPreviewBox final : public Fl_Widget {
 public:
  TPreviewBox(int x, int y, int w, int h);
  void Show(const TBitmap32& picture);

 protected:
  void draw() override;

 private:
  std::vector<uint8_t> Rgb;
  std::unique_ptr<Fl_RGB_Image> Image;
};

// Soft rounded shapes in greys, drawn once into a picture of the widget's size with smooth edges
// (FLTK 1.3 draws its own shapes without anti-aliasing).
class TBackdrop final : public Fl_Widget {
 public:
  struct TShape {
    int Left, Top, Width, Height, Radius;
    uint32_t Colour;   // 0xRRGGBB
    double Edge = 1;  // pixels over which the edge fades: 1 is crisp, more is a soft shadow
  };
  TBackdrop(int x, int y, int w, int h, uint32_t background, const std::vector<TShape>& shapes);

 protected:
  void draw() override;

 private:
  std::vector<uint8_t> Rgb;
  std::unique_ptr<Fl_RGB_Image> Image;
};

// A check box of the system's size (13 pixels) with its caption a little apart.
class TCheckBox final : public Fl_Check_Button {
 public:
  static constexpr int kBoxSide = 13, kCaptionLeft = 18;
  TCheckBox(int x, int y, int w, int h, const char* caption);

 protected:
  void draw() override;
};

// Text on the parent's background at a fixed line pitch: whole lines only, wrapped at words
// when `wrap`, else one line cut at the right edge. Shows the text as it is ('@' is no symbol).
class TTextBox final : public Fl_Widget {
 public:
  TTextBox(int x, int y, int w, int h, int linePitch, bool wrap);
  void Text(const std::string& text);

 protected:
  void draw() override;

 private:
  std::string Value;
  int LinePitch;
  bool Wrap;
};

// The button Enter presses wherever the focus is, outlined in the accent colour.
class TDefaultButton final : public Fl_Button {
 public:
  TDefaultButton(int x, int y, int w, int h, const char* label);
  int handle(int event) override;

 protected:
  void draw() override;
};

// Box types of the dialog's frames; registered once before the first window is made.
void RegisterDialogBoxTypes();
inline constexpr Fl_Boxtype kPanelFrameBox = FL_FREE_BOXTYPE;                  // the options panel
inline constexpr Fl_Boxtype kPictureFrameBox = Fl_Boxtype(FL_FREE_BOXTYPE + 1);  // the preview's mat

}  // namespace lumi
