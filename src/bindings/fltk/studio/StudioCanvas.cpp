#include "bindings/fltk/studio/StudioCanvas.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "scene/uFileIO.hpp"

namespace lumi {

namespace {
void ToRgb(const TBitmap32& bitmap, std::vector<uint8_t>& rgb) {
  rgb.resize(bitmap.Bits.size() * 3);
  uint8_t* p = rgb.data();
  for (TColor32 c : bitmap.Bits) {
    *p++ = uint8_t(c >> 16);
    *p++ = uint8_t(c >> 8);
    *p++ = uint8_t(c);
  }
}
}  // namespace

TStudioCanvas::TStudioCanvas(int x, int y, int w, int h, TSceneDocument& document, TStudioTools& tools)
    : Fl_Widget(x, y, w, h), Document(document), Tools(tools) {
  View.SetViewport(w, h);
  View.ShowPicture(document.Photo().Width, document.Photo().Height);
}

void TStudioCanvas::resize(int x, int y, int w, int h) {
  Fl_Widget::resize(x, y, w, h);
  View.SetViewport(w, h);
}

void TStudioCanvas::draw() {
  fl_push_clip(x(), y(), w(), h());
  if (Frame && !Frame->Empty()) {
    fl_rectf(x(), y(), w(), h(), fl_rgb_color(0x20, 0x20, 0x20));
    ToRgb(*Frame, Rgb);
    const int fw = std::min(Frame->Width, w()), fh = std::min(Frame->Height, h());
    fl_draw_image(Rgb.data(), x() + (w() - fw) / 2, y() + (h() - fh) / 2, fw, fh, 3, Frame->Width * 3);
  } else {
    ComposeCanvas(Document.Photo(), Document.RegionMap(), Tools.Overlay, View, Composed);
    ToRgb(Composed, Rgb);
    fl_draw_image(Rgb.data(), x(), y(), Composed.Width, Composed.Height, 3, 0);
    // The polygon so far, and the brush's outline under the mouse.
    const double z = View.Zoom();
    const auto sx = [&](int32_t px) { return x() + View.OriginX() + int(px * z + z / 2); };
    const auto sy = [&](int32_t py) { return y() + View.OriginY() + int(py * z + z / 2); };
    fl_color(FL_WHITE);
    for (size_t i = 0; i + 1 < Tools.Polygon.size(); ++i)
      fl_line(sx(Tools.Polygon[i].X), sy(Tools.Polygon[i].Y), sx(Tools.Polygon[i + 1].X), sy(Tools.Polygon[i + 1].Y));
    if (!Tools.Polygon.empty() && MouseX >= 0)
      fl_line(sx(Tools.Polygon.back().X), sy(Tools.Polygon.back().Y), MouseX, MouseY);
    if ((Tools.Tool == TStudioTool::Brush || Tools.Tool == TStudioTool::Eraser) && MouseX >= 0) {
      const int r = std::max(1, int(Tools.Radius * z));
      fl_arc(MouseX - r, MouseY - r, 2 * r, 2 * r, 0, 360);
    }
  }
  fl_pop_clip();
}

template <class F>
void TStudioCanvas::Edit(F&& edit) {
  try {
    edit();
  } catch (const std::exception& e) {
    if (OnError) OnError(e.what());
  }
  redraw();
  if (OnEdited) OnEdited();
}

void TStudioCanvas::ClosePolygon() {
  if (Tools.Polygon.size() >= 3) {
    const auto points = Tools.Polygon;
    Edit([&] { Document.FillPolygon(points, Tools.Region); });
  }
  Tools.Polygon.clear();
  redraw();
}

void TStudioCanvas::Paint(int event) {
  const TPicturePoint at = PictureAt(Fl::event_x(), Fl::event_y());
  switch (Tools.Tool) {
    case TStudioTool::Brush:
    case TStudioTool::Eraser:
      if (event == FL_PUSH) {
        Stroking = true;
        Edit([&] {
          Document.BeginStroke(Tools.Tool == TStudioTool::Eraser ? TBrushTool::Eraser : TBrushTool::Brush, Tools.Region,
                               Tools.Radius, at);
        });
      } else if (event == FL_DRAG && Stroking) {
        Document.StrokeTo(at);
        redraw();
      } else if (event == FL_RELEASE && Stroking) {
        Stroking = false;
        Edit([&] { Document.EndStroke(); });
      }
      break;
    case TStudioTool::Fill:
      if (event == FL_PUSH && Document.Photo().Contains(at.X, at.Y))
        Edit([&] { Document.FloodFill(at, Tools.Region, Tools.Tolerance); });
      break;
    case TStudioTool::Polygon:
      if (event != FL_PUSH) break;
      if (Fl::event_clicks() > 0 && Tools.Polygon.size() >= 3) {
        ClosePolygon();
      } else {
        Tools.Polygon.push_back(at);
        redraw();
      }
      break;
  }
}

int TStudioCanvas::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    case FL_ENTER:
    case FL_MOVE:
      MouseX = Fl::event_x();
      MouseY = Fl::event_y();
      redraw();
      return 1;
    case FL_LEAVE:
      MouseX = MouseY = -1;
      redraw();
      return 1;
    case FL_PUSH:
      take_focus();
      MouseX = Fl::event_x();
      MouseY = Fl::event_y();
      if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        PanX = Fl::event_x();
        PanY = Fl::event_y();
        return 1;
      }
      if (Fl::event_button() == FL_LEFT_MOUSE && !Frame) Paint(event);
      return 1;
    case FL_DRAG:
      MouseX = Fl::event_x();
      MouseY = Fl::event_y();
      if (Fl::event_state(FL_BUTTON2)) {
        View.Pan(PanX - Fl::event_x(), PanY - Fl::event_y());
        PanX = Fl::event_x();
        PanY = Fl::event_y();
        redraw();
      } else if (!Frame) {
        Paint(event);
      }
      return 1;
    case FL_RELEASE:
      if (Stroking) Paint(event);
      return 1;
    case FL_MOUSEWHEEL:
      if (Fl::event_state(FL_CTRL))
        View.ZoomAt(-Fl::event_dy(), Fl::event_x() - x(), Fl::event_y() - y());
      else if (Fl::event_state(FL_SHIFT))
        View.Pan(Fl::event_dy() * 48, 0);
      else
        View.Pan(Fl::event_dx() * 48, Fl::event_dy() * 48);
      redraw();
      return 1;
    default:
      return Fl_Widget::handle(event);
  }
}

}  // namespace lumi
