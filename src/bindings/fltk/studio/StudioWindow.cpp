#include "bindings/fltk/studio/StudioWindow.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bindings/fltk/studio/StudioCanvas.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "scene/uFileIO.hpp"
#include "studio/SceneExport.hpp"
#include "studio/ScenePreview.hpp"
#include "studio/StudioTools.hpp"
#include "studio/WaveFields.hpp"

namespace lumi {

namespace {

constexpr int kMenuHeight = 25, kToolBarHeight = 34, kPanelWidth = 300, kStatusHeight = 22;

// A callback that runs a std::function kept by the window.
using TAction = std::function<void()>;
void RunAction(Fl_Widget*, void* action) { (*static_cast<TAction*>(action))(); }

class TStudioWindow;

class TMainWindow final : public Fl_Double_Window {
 public:
  TMainWindow(int w, int h, TStudioWindow& owner) : Fl_Double_Window(w, h), Owner(owner) {}
  int handle(int event) override;

 private:
  TStudioWindow& Owner;
};

class TStudioWindow {
 public:
  explicit TStudioWindow(const TStudioStart& start);
  void Show() { Window->show(); }
  void Open(const std::string& path);
  void ShowError(const std::string& message);
  // A key the focused widget left: true when it was one of the studio's.
  bool Key(int key, bool ctrl, bool shift);
  void RequestClose();

 private:
  TAction* Keep(TAction action) {
    Actions.push_back(std::make_unique<TAction>(std::move(action)));
    return Actions.back().get();
  }
  void BuildMenu();
  void BuildToolBar();
  void BuildPanels();
  void Do(const TStudioCommand& command);
  // Called after every change: title, tool bar and panels follow the document and the tools.
  void Refresh();
  void RefreshWaves();
  void NewPicture();
  bool Save();
  bool SaveAs();
  void Export(bool windows);
  void OpenDialog();
  void PlayPause();
  // A change the playing preview must show: it is made again from the scene in memory.
  void Replay();
  static void NextFrame(void* self);

  TSceneDocument Document;
  TStudioTools Tools;
  TStudioStart Start;
  TExportPrograms Programs;
  std::string Folder;  // where Save writes
  std::unique_ptr<TMainWindow> Window;
  Fl_Menu_Bar* Menu = nullptr;
  TStudioCanvas* Canvas = nullptr;
  std::vector<Fl_Button*> ToolButtons;
  Fl_Choice* RegionChoice = nullptr;
  Fl_Value_Slider* Radius = nullptr;
  Fl_Value_Slider* Tolerance = nullptr;
  Fl_Check_Button* Overlay = nullptr;
  Fl_Button* Play = nullptr;
  Fl_Value_Slider* Speed = nullptr;
  TScenePreview Preview;
  Fl_Input* Title = nullptr;
  Fl_Multiline_Input* Description = nullptr;
  Fl_Choice* WaveRegion = nullptr;
  std::vector<Fl_Widget*> WaveWidgets;
  Fl_Box* Status = nullptr;
  std::string TitleText, StatusText;
  std::vector<std::unique_ptr<TAction>> Actions;
};

int TMainWindow::handle(int event) {
  if (event == FL_SHORTCUT || event == FL_KEYBOARD) {
    int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter) key = kStudioKeyEnter;
    else if (key == FL_Escape) key = kStudioKeyEscape;
    else if (key > 0xFF) key = 0;
    if (key && Owner.Key(key, Fl::event_state(FL_CTRL) != 0, Fl::event_state(FL_SHIFT) != 0)) return 1;
  }
  return Fl_Double_Window::handle(event);
}

TStudioWindow::TStudioWindow(const TStudioStart& start) : Start(start), Folder(start.SaveFolder) {
  Programs = FindExportPrograms(ExtractFilePath(SelfExePath()), start.WindowsPlayer,
                                [](const std::string& p) { return FileExists(p); });
  const int w = 1180, h = 780;
  Window = std::make_unique<TMainWindow>(w, h, *this);
  Window->begin();
  BuildMenu();
  BuildToolBar();
  const int top = kMenuHeight + kToolBarHeight;
  Canvas = new TStudioCanvas(0, top, w - kPanelWidth, h - top - kStatusHeight, Document, Tools);
  Canvas->OnEdited = [this] { Refresh(); };
  Canvas->OnError = [this](const std::string& m) { ShowError(m); };
  BuildPanels();
  Status = new Fl_Box(0, h - kStatusHeight, w, kStatusHeight);
  Status->box(FL_THIN_UP_BOX);
  Status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  Window->end();
  Window->resizable(Canvas);
  Window->size_range(640, 420);
  Window->callback([](Fl_Widget*, void* self) {
    // Escape belongs to the polygon, not to closing the window.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<TStudioWindow*>(self)->RequestClose();
  }, this);
  Canvas->take_focus();
  Refresh();
}

void TStudioWindow::BuildMenu() {
  Menu = new Fl_Menu_Bar(0, 0, Window->w(), kMenuHeight);
  const auto item = [&](const char* path, int shortcut, TAction action, int flags = 0) {
    return Menu->add(path, shortcut, &RunAction, Keep(std::move(action)), flags);
  };
  item("&File/&Open...", FL_CTRL + 'o', [this] { OpenDialog(); });
  item("&File/&Save", FL_CTRL + 's', [this] { Save(); });
  item("&File/Save &As...", FL_CTRL + FL_SHIFT + 's', [this] { SaveAs(); }, FL_MENU_DIVIDER);
  item("&File/&Export for Linux...", FL_CTRL + 'e', [this] { Export(false); });
  // FLTK 1.3 menus have no tooltips: a missing Windows player is said on the greyed item itself
  // and in the menu bar's tooltip.
  const bool noWindows = Programs.WindowsPlayer.empty();
  item(noWindows ? "&File/Export for Windows (no Windows player installed)" : "&File/Export for &Windows...", 0,
       [this] { Export(true); }, FL_MENU_DIVIDER | (noWindows ? FL_MENU_INACTIVE : 0));
  if (noWindows) Menu->tooltip(Programs.WindowsMissing.c_str());
  item("&File/&Quit", FL_CTRL + 'q', [this] { RequestClose(); });
  item("&Edit/&Undo", FL_CTRL + 'z', [this] { Do({TStudioAction::Undo}); });
  item("&Edit/&Redo", FL_CTRL + 'y', [this] { Do({TStudioAction::Redo}); });
  item("&View/&Fit", FL_CTRL + '0', [this] { Do({TStudioAction::ZoomToFit}); });
  item("&View/&100 %", FL_CTRL + '1', [this] { Do({TStudioAction::ZoomToActual}); });
  item("&View/Water &overlay", 'o', [this] { Do({TStudioAction::ToggleOverlay}); });
}

void TStudioWindow::BuildToolBar() {
  auto* bar = new Fl_Group(0, kMenuHeight, Window->w(), kToolBarHeight);
  bar->box(FL_FLAT_BOX);
  int x = 6;
  const int y = kMenuHeight + 5, h = kToolBarHeight - 10;
  const struct {
    const char* Label;
    const char* Tip;
    TStudioTool Tool;
  } tools[] = {{"Brush", "Paint water (B)", TStudioTool::Brush},
               {"Eraser", "Erase water (E)", TStudioTool::Eraser},
               {"Fill", "Fill the area of similar colour (F)", TStudioTool::Fill},
               {"Polygon", "Click corners; Enter or a double click closes (P)", TStudioTool::Polygon}};
  for (const auto& t : tools) {
    auto* b = new Fl_Button(x, y, 70, h, t.Label);
    b->type(FL_RADIO_BUTTON);
    b->tooltip(t.Tip);
    b->visible_focus(0);
    const TStudioTool tool = t.Tool;
    b->callback(&RunAction, Keep([this, tool] { Do({TStudioAction::PickTool, tool}); }));
    ToolButtons.push_back(b);
    x += 72;
  }
  x += 10;
  RegionChoice = new Fl_Choice(x + 50, y, 100, h, "Region");
  for (int r = 1; r <= TSceneDocument::kRegionCount; ++r) {
    const TColor32 c = ColourOfRegionIndex(r);
    const std::string label = "@-1square  " + std::to_string(r);
    const int i = RegionChoice->add(label.c_str());
    const_cast<Fl_Menu_Item&>(RegionChoice->menu()[i]).labelcolor(fl_rgb_color(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
  }
  RegionChoice->tooltip("The region painted (keys 1 to 6)");
  RegionChoice->visible_focus(0);
  RegionChoice->callback(&RunAction, Keep([this] { Do({TStudioAction::PickRegion, Tools.Tool, RegionChoice->value() + 1}); }));
  x += 160;
  Radius = new Fl_Value_Slider(x + 50, y, 150, h, "Radius");
  Radius->type(FL_HOR_NICE_SLIDER);
  Radius->align(FL_ALIGN_LEFT);
  Radius->bounds(TStudioTools::kMinRadius, 100);
  Radius->step(1);
  Radius->tooltip("Brush radius in picture pixels ([ and ])");
  Radius->visible_focus(0);
  Radius->callback(&RunAction, Keep([this] {
    Tools.Radius = int32_t(Radius->value());
    Canvas->redraw();
  }));
  x += 210;
  Tolerance = new Fl_Value_Slider(x + 70, y, 150, h, "Tolerance");
  Tolerance->type(FL_HOR_NICE_SLIDER);
  Tolerance->align(FL_ALIGN_LEFT);
  Tolerance->bounds(0, 255);
  Tolerance->step(1);
  Tolerance->tooltip("How far a colour may differ from the clicked one and still be filled");
  Tolerance->visible_focus(0);
  Tolerance->callback(&RunAction, Keep([this] { Tools.Tolerance = int32_t(Tolerance->value()); }));
  x += 230;
  Overlay = new Fl_Check_Button(x, y, 90, h, "Overlay");
  Overlay->tooltip("Show the water regions (O)");
  Overlay->visible_focus(0);
  Overlay->callback(&RunAction, Keep([this] { Do({TStudioAction::ToggleOverlay}); }));
  x += 100;
  Play = new Fl_Button(x, y, 70, h, "Play");
  Play->tooltip("Play the scene with the real engine (Space)");
  Play->visible_focus(0);
  Play->callback(&RunAction, Keep([this] { PlayPause(); }));
  Speed = new Fl_Value_Slider(x + 125, y, 150, h, "Speed %");
  Speed->type(FL_HOR_NICE_SLIDER);
  Speed->align(FL_ALIGN_LEFT);
  Speed->bounds(10, 300);
  Speed->step(10);
  Speed->value(100);
  Speed->tooltip("The preview's speed in percent");
  Speed->visible_focus(0);
  Speed->when(FL_WHEN_RELEASE);
  Speed->callback(&RunAction, Keep([this] { Replay(); }));
  auto* rest = new Fl_Box(x + 280, y, 1, h);
  bar->resizable(rest);
  bar->end();
}

void TStudioWindow::BuildPanels() {
  const int left = Window->w() - kPanelWidth, top = kMenuHeight + kToolBarHeight;
  const int height = Window->h() - top - kStatusHeight;
  auto* tabs = new Fl_Tabs(left, top, kPanelWidth, height);
  const int ix = left + 10, iy = top + 30, iw = kPanelWidth - 20;

  auto* scene = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Scene");
  Title = new Fl_Input(ix, iy + 18, iw, 24, "Title");
  Title->align(FL_ALIGN_TOP_LEFT);
  Title->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  Title->callback(&RunAction, Keep([this] {
    try {
      Document.SetValue("Scene", "Title", Title->value());
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    Refresh();
  }));
  Description = new Fl_Multiline_Input(ix, iy + 66, iw, 120, "Description");
  Description->align(FL_ALIGN_TOP_LEFT);
  Description->when(FL_WHEN_RELEASE);
  Description->callback(&RunAction, Keep([this] {
    try {
      Document.SetValue("Scene", "Description", Description->value());
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    Refresh();
  }));
  scene->end();

  auto* water = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Water");
  water->hide();
  WaveRegion = new Fl_Choice(ix + 60, iy, 80, 24, "Region");
  for (int r = 1; r <= TSceneDocument::kRegionCount; ++r) WaveRegion->add(std::to_string(r).c_str());
  WaveRegion->value(0);
  WaveRegion->callback(&RunAction, Keep([this] { RefreshWaves(); }));
  int y = iy + 34;
  for (const TWaveField& field : kWaveFields) {
    const TWaveField* f = &field;
    const auto apply = [this, f](int32_t value) {
      const int32_t region = WaveRegion->value() + 1;
      TWaveParam w = Document.Waves(region);
      f->Set(w, value);
      Document.SetWaves(region, w);
      Replay();
      Refresh();
    };
    if (field.IsFlag()) {
      auto* box = new Fl_Check_Button(ix, y, iw, 22, field.Label);
      box->callback(&RunAction, Keep([box, apply] { apply(box->value()); }));
      WaveWidgets.push_back(box);
      y += 24;
    } else {
      const std::string label = std::string(field.Label) + " (" + std::to_string(field.Min) + " to " +
                                std::to_string(field.Max) + ")";
      auto* s = new Fl_Value_Slider(ix, y + 16, iw, 20);
      s->copy_label(label.c_str());
      s->align(FL_ALIGN_TOP_LEFT);
      s->type(FL_HOR_NICE_SLIDER);
      s->bounds(field.Min, field.Max);
      s->step(1);
      s->when(FL_WHEN_RELEASE);
      s->callback(&RunAction, Keep([s, apply] { apply(int32_t(s->value())); }));
      WaveWidgets.push_back(s);
      y += 42;
    }
  }
  water->end();
  tabs->end();
}

void TStudioWindow::RefreshWaves() {
  const TWaveParam w = Document.Waves(WaveRegion->value() + 1);
  for (size_t i = 0; i < kWaveFields.size(); ++i) {
    const int32_t v = kWaveFields[i].Get(w);
    if (kWaveFields[i].IsFlag())
      static_cast<Fl_Check_Button*>(WaveWidgets[i])->value(v);
    else
      static_cast<Fl_Value_Slider*>(WaveWidgets[i])->value(v);
  }
}

void TStudioWindow::Refresh() {
  TitleText = StudioTitle(Document.Name(), Document.Modified());
  Window->label(TitleText.c_str());
  for (size_t i = 0; i < ToolButtons.size(); ++i) ToolButtons[i]->value(size_t(Tools.Tool) == i);
  RegionChoice->value(Tools.Region - 1);
  Radius->value(Tools.Radius);
  Tolerance->value(Tools.Tolerance);
  Overlay->value(Tools.Overlay);
  if (Fl::focus() != Title) Title->value(Document.Value("Scene", "Title").c_str());
  if (Fl::focus() != Description) Description->value(Document.Value("Scene", "Description").c_str());
  RefreshWaves();
  const std::string zoom = std::to_string(int(Canvas->View.Zoom() * 100 + 0.5)) + " %";
  StatusText = zoom + "   " + std::to_string(Document.Photo().Width) + " x " + std::to_string(Document.Photo().Height) +
               "   radius " + std::to_string(Tools.Radius) +
               (Folder.empty() ? std::string() : "   saves to " + Folder);
  Status->label(StatusText.c_str());
  Canvas->redraw();
}

bool TStudioWindow::Key(int key, bool ctrl, bool shift) {
  const TStudioCommand command = StudioCommandForKey(key, ctrl, shift);
  if (command.Action == TStudioAction::None) return false;
  Do(command);
  return true;
}

void TStudioWindow::Do(const TStudioCommand& command) {
  if (Tools.Apply(command)) {
    Refresh();
    return;
  }
  switch (command.Action) {
    case TStudioAction::Undo:
      if (Document.CanUndo()) Document.Undo();
      Replay();
      break;
    case TStudioAction::Redo:
      if (Document.CanRedo()) Document.Redo();
      Replay();
      break;
    case TStudioAction::ZoomToFit: Canvas->View.Fit(); break;
    case TStudioAction::ZoomToActual: Canvas->View.ActualSize(); break;
    case TStudioAction::Save: Save(); break;
    case TStudioAction::ExportLinux: Export(false); break;
    case TStudioAction::ClosePolygon: Canvas->ClosePolygon(); break;
    case TStudioAction::PlayPause: PlayPause(); break;
    default: break;
  }
  Refresh();
}

void TStudioWindow::PlayPause() {
  if (Preview.Playing()) {
    Preview.Stop();
    Fl::remove_timeout(&NextFrame, this);
    Canvas->ShowFrame(nullptr);
    Play->label("Play");
    return;
  }
  try {
    Preview.Start(Document, Programs, int32_t(Speed->value()), Canvas->w(), Canvas->h());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  Play->label("Pause");
  NextFrame(this);
}

void TStudioWindow::Replay() {
  if (!Preview.Playing()) return;
  PlayPause();
  PlayPause();
}

void TStudioWindow::NextFrame(void* self) {
  auto* studio = static_cast<TStudioWindow*>(self);
  const TBitmap32* frame = studio->Preview.NextFrame();
  studio->Canvas->ShowFrame(frame);
  // About 30 frames a second, as the saver paces them.
  if (frame) Fl::repeat_timeout(1.0 / 30, &NextFrame, self);
}

void TStudioWindow::NewPicture() {
  if (Preview.Playing()) PlayPause();
  Tools = TStudioTools{};
  Canvas->View.ShowPicture(Document.Photo().Width, Document.Photo().Height);
  Refresh();
}

void TStudioWindow::Open(const std::string& path) {
  try {
    Document.Open(path);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  NewPicture();
}

void TStudioWindow::OpenDialog() {
  if (Document.Modified()) {
    const int answer = fl_choice("%s has unsaved changes.", "Cancel", "Save", "Discard", Document.Name().c_str());
    if (answer == 0 || (answer == 1 && !Save())) return;
  }
  Fl_Native_File_Chooser chooser;
  chooser.title("Open a photo or a scene");
  chooser.type(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.filter("Photos and scenes\t*.{jpg,jpeg,png,bmp,ini,scr,exe,zrp}\nAll files\t*");
  if (chooser.show() != 0) return;
  Open(chooser.filename());
}

void TStudioWindow::ShowError(const std::string& message) {
  std::fprintf(stderr, "lumiscape-studio: %s\n", message.c_str());
  if (Window->shown()) fl_alert("%s", message.c_str());
}

bool TStudioWindow::Save() {
  if (Folder.empty()) return SaveAs();
  try {
    Document.SaveTo(Folder);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  Refresh();
  return true;
}

bool TStudioWindow::SaveAs() {
  Fl_Native_File_Chooser chooser;
  chooser.title("Save the scene in a folder");
  chooser.type(Fl_Native_File_Chooser::BROWSE_SAVE_DIRECTORY);
  if (chooser.show() != 0) return false;
  Folder = chooser.filename();
  return Save();
}

void TStudioWindow::Export(bool windows) {
  const std::string player = windows ? Programs.WindowsPlayer : Programs.LinuxPlayer;
  if (player.empty()) {
    ShowError(Programs.WindowsMissing);
    return;
  }
  Fl_Native_File_Chooser chooser;
  chooser.title(windows ? "Export the scene for Windows" : "Export the scene for Linux");
  chooser.type(Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
  chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
  chooser.filter(windows ? "Windows screensaver\t*.scr" : "Linux screensaver\t*.scr");
  chooser.preset_file((Document.Name() + ".scr").c_str());
  if (chooser.show() != 0) return;
  std::string out = chooser.filename();
  if (ExtractFileExt(out).empty()) out += ".scr";
  try {
    ExportScene(Document, Programs, player, out);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  StatusText = "Exported " + out;
  Status->label(StatusText.c_str());
}

void TStudioWindow::RequestClose() {
  if (Document.Modified()) {
    const int answer =
        fl_choice("Save the changes to %s before closing?", "Cancel", "Save", "Discard", Document.Name().c_str());
    if (answer == 0 || (answer == 1 && !Save())) return;
  }
  Window->hide();
}

}  // namespace

int RunStudio(const TStudioStart& start) {
  Fl::scheme("gtk+");
  Fl::visual(FL_RGB);
  TStudioWindow studio(start);
  studio.Show();
  if (!start.File.empty()) {
    // Opened once the window is up, so that a message about the file shows over it.
    static std::string file;
    file = start.File;
    Fl::add_timeout(0.0, [](void* s) { static_cast<TStudioWindow*>(s)->Open(file); }, &studio);
  }
  return Fl::run();
}

}  // namespace lumi
