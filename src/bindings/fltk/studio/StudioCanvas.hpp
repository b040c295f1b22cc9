#pragma once
// The studio's canvas: the picture with its water regions as the view shows it, and the mouse
// mapped to painting (left button), panning (middle button, wheel) and zooming (Ctrl + wheel).
// While the preview plays it shows the engine's frames instead. With an object chosen in its
// panel, its motion area and start position show as handles, and dragging one moves it.
#include <FL/Fl_Widget.H>

#include <functional>

#include "platform/TBitmap32.hpp"
#include "studio/CanvasView.hpp"
#include "studio/ObjectHandles.hpp"
#include "studio/SceneDocument.hpp"
#include "studio/StudioTools.hpp"

namespace lumi {

class TStudioCanvas final : public Fl_Widget {
 public:
  TStudioCanvas(int x, int y, int w, int h, TSceneDocument& document, TStudioTools& tools);

  TCanvasView View;
  // Called after every edit the canvas makes, and when a message is due (an edit that failed).
  std::function<void()> OnEdited;
  std::function<void(const std::string&)> OnError;

  // A frame of the preview to show instead of the picture; an empty one ends the preview.
  void ShowFrame(const TBitmap32* frame) { Frame = frame; redraw(); }
  // The object whose handles show (-1: none).
  void ShowObject(int32_t index) { ObjectShown = index; redraw(); }
  // Closes the polygon being drawn (Enter, double click).
  void ClosePolygon();
  void resize(int x, int y, int w, int h) override;
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  static constexpr int kHandleSize = 8;  // screen pixels
  TPicturePoint PictureAt(int ex, int ey) const { return View.ToPicture(ex - x(), ey - y()); }
  void Paint(int event);
  // A press, drag or release on an object's handle; false when the press met no handle.
  bool DragObject(int event);
  void DrawHandles();
  template <class F>
  void Edit(F&& edit);

  TSceneDocument& Document;
  TStudioTools& Tools;
  TBitmap32 Composed;
  std::vector<uint8_t> Rgb;
  const TBitmap32* Frame = nullptr;
  bool Stroking = false;
  int PanX = 0, PanY = 0;  // where a middle-button drag last was
  int MouseX = -1, MouseY = -1;
  int32_t ObjectShown = -1;
  TObjectHandle Dragged = TObjectHandle::Nothing;
  TPicturePoint DragFrom;
  TObjectHandles Dragging;  // the handles as the drag has them so far
};

}  // namespace lumi
