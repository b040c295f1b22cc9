#pragma once
// The studio's canvas: the picture with its water regions as the view shows it, and the mouse
// mapped to painting (left button), panning (middle button, wheel) and zooming (Ctrl + wheel).
// While the preview plays it shows the engine's frames instead.
#include <FL/Fl_Widget.H>

#include <functional>

#include "platform/TBitmap32.hpp"
#include "studio/CanvasView.hpp"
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
  // Closes the polygon being drawn (Enter, double click).
  void ClosePolygon();
  void resize(int x, int y, int w, int h) override;
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  TPicturePoint PictureAt(int ex, int ey) const { return View.ToPicture(ex - x(), ey - y()); }
  void Paint(int event);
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
};

}  // namespace lumi
