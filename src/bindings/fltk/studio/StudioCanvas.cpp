/*
 * Draws either the engine's current frame or the composed scene with its polygon, brush ring and
 * object handles, and turns mouse events into edits of the document. handle() offers a left press
 * to DragObject first and to Paint if no handle was met; the drags and the release that follow are
 * steered by Dragged and Stroking, which the press set. Finished edits run through Edit, which
 * reports a failure and tells the owner, whereas the steps between press and release just redraw.
 */
#include "bindings/fltk/studio/StudioCanvas.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "scene/uFileIO.hpp"

namespace lumi {

namespace {
// The bytes go out through one advancing pointer, so ForEachPixel has to visit the pixels in the
// row order that fl_draw_image reads. The top byte of the colour is dropped.
void ToRgb(const TBitmap32& bitmap, std::vector<uint8_t>& rgb) {
  rgb.resize(size_t(bitmap.Width()) * size_t(bitmap.Height()) * 3);
  uint8_t* p = rgb.data();
  bitmap.ForEachPixel([&](TColor32 c) {
    *p++ = uint8_t(c >> 16);
    *p++ = uint8_t(c >> 8);
    *p++ = uint8_t(c);
  });
}
}  // namespace

TStudioCanvas::TStudioCanvas(int x, int y, int w, int h, TSceneDocument& document, TStudioTools& tools)
    : Fl_Widget(x, y, w, h), Document(document), Tools(tools) {
  View.SetViewport(w, h);
  View.ShowPicture(document.Photo().Width(), document.Photo().Height());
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
    const int fw = std::min(Frame->Width(), w()), fh = std::min(Frame->Height(), h());
    // A frame larger than the widget shows its top left part: of 1000 pixels in a canvas 960 wide,
    // 960 are drawn, but the row step stays 3000 bytes so that each row starts where it should.
    fl_draw_image(Rgb.data(), x() + (w() - fw) / 2, y() + (h() - fh) / 2, fw, fh, 3, Frame->Width() * 3);
  } else {
    ComposeCanvas(Document.Photo(), Document.RegionMap(), Tools.Overlay, View, Composed);
    ToRgb(Composed, Rgb);
    fl_draw_image(Rgb.data(), x(), y(), Composed.Width(), Composed.Height(), 3, 0);
    // The polygon so far, and the brush's outline under the mouse.
    const double z = View.Zoom();
    // Half a picture pixel is added to meet the pixel's middle: at zoom 4, pixel 10 lies 42 from
    // the origin. DrawHandles leaves this out, as its rectangle follows pixel edges.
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
    DrawHandles();
  }
  fl_pop_clip();
}

void TStudioCanvas::DrawHandles() {
  if (ObjectShown < 0 || ObjectShown >= Document.ObjectCount()) return;
  // During a drag the handles come from Dragging, because the document keeps the old values until
  // the button is released.
  const TObjectHandles h = Dragged != TObjectHandle::Nothing ? Dragging : ObjectHandlesOf(Document, ObjectShown);
  const double z = View.Zoom();
  const auto sx = [&](int32_t px) { return x() + View.OriginX() + int(px * z); };
  const auto sy = [&](int32_t py) { return y() + View.OriginY() + int(py * z); };
  const auto square = [&](int px, int py) { fl_rectf(px - kHandleSize / 2, py - kHandleSize / 2, kHandleSize, kHandleSize); };
  fl_line_style(h.OwnArea ? FL_SOLID : FL_DASH, 2);
  fl_color(FL_YELLOW);
  const TRect& a = h.Area;
  fl_rect(sx(a.Left), sy(a.Top), sx(a.Right) - sx(a.Left), sy(a.Bottom) - sy(a.Top));
  fl_line_style(FL_SOLID);
  if (h.OwnArea)
    for (TPicturePoint c : {TPicturePoint{a.Left, a.Top}, {a.Right, a.Top}, {a.Left, a.Bottom}, {a.Right, a.Bottom}}) square(sx(c.X), sy(c.Y));
  // The start position: a cross in a ring.
  const int px = sx(h.Start.X), py = sy(h.Start.Y);
  fl_color(FL_RED);
  fl_line_style(FL_SOLID, 2);
  fl_arc(px - kHandleSize, py - kHandleSize, 2 * kHandleSize, 2 * kHandleSize, 0, 360);
  fl_line(px - kHandleSize, py, px + kHandleSize, py);
  fl_line(px, py - kHandleSize, px, py + kHandleSize);
  fl_line_style(FL_SOLID);
}

// A press picks the handle and notes where it was taken. Each later move is worked out from the
// document's unchanged handles and the whole way since the press, so rounding does not add up. The
// release stores the result as one edit, or none if the handles ended where they began.
bool TStudioCanvas::DragObject(int event) {
  if (ObjectShown < 0 || ObjectShown >= Document.ObjectCount()) return false;
  const TPicturePoint at = PictureAt(Fl::event_x(), Fl::event_y());
  if (event == FL_PUSH) {
    Dragging = ObjectHandlesOf(Document, ObjectShown);
    // The handle's reach is the same on the screen at every zoom.
    const int32_t reach = std::max(1, int32_t(kHandleSize / View.Zoom()));
    // The 8 screen pixels of kHandleSize reach 4 picture pixels at zoom 2 and 16 at zoom 0.5;
    // above zoom 8 the division gives 0, so the reach is held at 1.
    Dragged = HandleAt(Dragging, at, reach);
    DragFrom = at;
    return Dragged != TObjectHandle::Nothing;
  }
  if (Dragged == TObjectHandle::Nothing) return false;
  const TObjectHandles start = ObjectHandlesOf(Document, ObjectShown);
  Dragging = DragHandle(start, Dragged, DragFrom, at, Document.Photo().Width(), Document.Photo().Height());
  if (event == FL_RELEASE) {
    Dragged = TObjectHandle::Nothing;
    if (Dragging != start) Edit([&] { Document.SetObjectValues(ObjectShown, HandleValues(Dragging)); });
  }
  redraw();
  return true;
}

// OnEdited runs after a failed edit too, so the panels go back to what the document holds.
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
  // Fewer than three corners enclose no area; they are dropped without an edit.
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
        // A stroke's steps bypass Edit, so the panels are not refreshed at each mouse move; they
        // follow when the stroke ends.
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
      // The first press of a double click has already added its corner, so the second one just
      // closes: clicks at A and B and a double click at C fill a triangle.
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
      if (Fl::event_button() == FL_LEFT_MOUSE && !Frame && !DragObject(event)) Paint(event);
      return 1;
    case FL_DRAG:
      MouseX = Fl::event_x();
      MouseY = Fl::event_y();
      if (Fl::event_state(FL_BUTTON2)) {
        // Old position minus new: a drag from 100 to 130 pans by -30. The anchor then moves along,
        // so each event pans by its own step.
        View.Pan(PanX - Fl::event_x(), PanY - Fl::event_y());
        PanX = Fl::event_x();
        PanY = Fl::event_y();
        redraw();
      } else if (!Frame && !DragObject(event)) {
        // Drags with the right button get here as well but change nothing, since Stroking is set
        // by a left press.
        Paint(event);
      }
      return 1;
    case FL_RELEASE:
      if (DragObject(event)) return 1;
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
