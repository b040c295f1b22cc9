/*
 * Builds the studio's main window and ties its widgets to one scene document, the tool settings
 * and a live preview. Widget callbacks are stored actions that change the document through Change
 * or send a command through Do; both end in Refresh, which writes the state of the document and
 * the tools back into the widgets. The canvas edits the same document and calls Refresh through
 * OnEdited. Playing is driven by a repeating timeout that hands frames to the canvas, and a
 * setting the running engine cannot take over restarts it through Replay. Widgets belong to their
 * parent window or group, so the raw pointers kept here are valid as long as Window is.
 */
#include "bindings/fltk/studio/StudioWindow.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bindings/fltk/studio/StudioCanvas.hpp"
#include "bindings/sdl/SdlSound.hpp"
#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "scene/uFileIO.hpp"
#include "studio/SceneExport.hpp"
#include "studio/PreviewSound.hpp"
#include "studio/ScenePreview.hpp"
#include "studio/SceneFields.hpp"
#include "studio/StudioTools.hpp"
#include "studio/WaveFields.hpp"

namespace lumi {

namespace {

// The canvas gets what these leave over: in a window of 1280 x 800 it is 960 wide and 800 - 25 -
// 34 - 22 = 719 high.
constexpr int kMenuHeight = 25, kToolBarHeight = 34, kPanelWidth = 320, kStatusHeight = 22;

// A callback that runs a std::function kept by the window.
using TAction = std::function<void()>;
// FLTK hands a callback one untyped pointer. Here it is the address of an action made by Keep,
// which must stay alive as long as the widget can call it.
void RunAction(Fl_Widget*, void* action) { (*static_cast<TAction*>(action))(); }

class TStudioWindow;

// A file's name in a sunken box under its caption.
Fl_Box* NameBox(int x, int y, int w, const char* caption) {
  auto* label = new Fl_Box(x, y, w, 18, caption);
  label->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  auto* name = new Fl_Box(x, y + 18, w, 24);
  name->box(FL_DOWN_BOX);
  name->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  return name;
}

// Passes keys on to the studio. FLTK offers a key to the focused widget and then to its parents,
// so text typed into an input is used there and does not arrive here as a command.
class TMainWindow final : public Fl_Double_Window {
 public:
  TMainWindow(int w, int h, TStudioWindow& owner) : Fl_Double_Window(w, h), Owner(owner) {}
  int handle(int event) override;

 private:
  TStudioWindow& Owner;
};

// Owns the document, the tools, the preview, the sound players and the window. Members are
// destroyed in reverse order, so Window and the canvas in it go before Document and Tools, to
// which the canvas holds references; keep those two declared ahead of Window.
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
  // Each action has an allocation of its own, so the address given to FLTK stays the same when the
  // vector grows.
  TAction* Keep(TAction action) {
    Actions.push_back(std::make_unique<TAction>(std::move(action)));
    return Actions.back().get();
  }
  void BuildMenu();
  void BuildToolBar();
  void BuildPanels();
  void BuildScenePanel(int left, int top, int height);
  void BuildWeatherPanel(int left, int top, int height);
  void BuildSoundPanel(int left, int top, int height);
  void BuildObjectPanel(int left, int top, int height);
  // A labelled widget for a field at (x, y), y moved below it: a slider showing its range, a
  // check box or a choice. `apply` gets the value chosen.
  Fl_Widget* FieldWidget(const TSceneField& field, int x, int& y, int w, std::function<void(int32_t)> apply);
  static void ShowFieldValue(const TSceneField& field, Fl_Widget* widget, int32_t value);
  // A change made through a panel: the edit, a message if it fails, the preview made again when
  // it plays (what the change touches is only taken at the start), the panels following.
  void Change(const std::function<void()>& edit, bool replay = true);
  void Do(const TStudioCommand& command);
  // Called after every change: title, tool bar and panels follow the document and the tools.
  void Refresh();
  void RefreshWaves();
  void RefreshWeather();
  void RefreshSounds();
  void RefreshObjects();
  int32_t SelectedObject() const;
  void ShowObjectHandles();
  void TestSound();
  // A file picked in a chooser; empty when none was. LUMISCAPE_STUDIO_CHOOSE stands for the
  // chooser's answer when set (for tests driving the studio without a dialog to type into).
  std::string ChooseFile(const char* title, const char* filter);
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
  Fl_Check_Button* ClockSwitch = nullptr;
  Fl_Check_Button* SoundSwitch = nullptr;
  TScenePreview Preview;
  // The sound devices the saver uses; they open on first use. The players go before them.
  TSdlAudioDevice Audio;
  TSdlSound SoundDevice{Audio};
  TSdlMusic MusicDevice{Audio};
  TPreviewSoundPlayer PreviewSound{SoundDevice, MusicDevice};
  std::unique_ptr<TTempFolder> TestSoundFolder;
  Fl_Input* Title = nullptr;
  Fl_Multiline_Input* Description = nullptr;
  Fl_Choice* WaveRegion = nullptr;
  std::vector<Fl_Widget*> WaveWidgets;
  Fl_Box* MusicName = nullptr;
  Fl_Box* PreviewName = nullptr;
  Fl_Value_Slider* MusicVolume = nullptr;
  Fl_Value_Slider* SoundVolume = nullptr;
  std::vector<Fl_Widget*> WeatherWidgets;
  Fl_Choice* SoundSlot = nullptr;
  Fl_Box* SoundName = nullptr;
  Fl_Group* SoundRows = nullptr;
  std::vector<Fl_Widget*> SoundWidgets;
  Fl_Tabs* Tabs = nullptr;
  Fl_Group* ObjectTab = nullptr;
  Fl_Hold_Browser* ObjectList = nullptr;
  Fl_Scroll* ObjectRows = nullptr;
  std::vector<Fl_Widget*> ObjectWidgets;
  Fl_Box* Status = nullptr;
  // Fl_Widget::label() keeps the pointer it is given, not the text. These strings hold the text
  // behind changing labels, and label() has to be called again after each assignment because the
  // characters may have moved.
  std::string TitleText, StatusText, MusicText, SoundText, PreviewText;
  std::vector<std::unique_ptr<TAction>> Actions;
};

int TMainWindow::handle(int event) {
  if (event == FL_SHORTCUT || event == FL_KEYBOARD) {
    int key = Fl::event_key();
    // Enter and Escape are translated to the studio's own codes before the range test, which would
    // otherwise drop them. Other keys above 0xFF, such as arrows and function keys, become 0 and
    // go straight to FLTK.
    if (key == FL_Enter || key == FL_KP_Enter) key = kStudioKeyEnter;
    else if (key == FL_Escape) key = kStudioKeyEscape;
    else if (key > 0xFF) key = 0;
    // The studio is asked before the base class, and returning 1 ends the event. A key that is
    // both a studio command and a menu shortcut therefore runs once.
    if (key && Owner.Key(key, Fl::event_state(FL_CTRL) != 0, Fl::event_state(FL_SHIFT) != 0)) return 1;
  }
  return Fl_Double_Window::handle(event);
}

TStudioWindow::TStudioWindow(const TStudioStart& start) : Start(start), Folder(start.SaveFolder) {
  // This has to come before BuildMenu, which reads Programs to decide whether the Windows export
  // item is active.
  Programs = FindExportPrograms(ExtractFilePath(SelfExePath()), start.WindowsPlayer,
                                [](const std::string& p) { return FileExists(p); });
  const int w = 1280, h = 800;
  Window = std::make_unique<TMainWindow>(w, h, *this);
  // Widgets created between begin() and end() become children of the window, which deletes them
  // with itself. The panels nest their own groups inside in the same way, and each group has to be
  // ended before the next is started.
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
  // The canvas takes up all growth of the window, while the panels keep their width and the bars
  // their height.
  Window->resizable(Canvas);
  Window->size_range(640, 420);
  Window->callback([](Fl_Widget*, void* self) {
    // Escape belongs to the polygon, not to closing the window.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<TStudioWindow*>(self)->RequestClose();
  }, this);
  Canvas->take_focus();
  // Refresh touches widgets from every panel as well as the canvas and the status line, so the
  // first call has to wait until all of them exist.
  Refresh();
}

void TStudioWindow::BuildMenu() {
  Menu = new Fl_Menu_Bar(0, 0, Window->w(), kMenuHeight);
  // Fl_Menu_Bar splits the path at slashes into submenus, and each item gets a kept action of its
  // own. Items that go through Do share their code with the keyboard commands.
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
  // tooltip() keeps the pointer, which is fine here because Programs is a member and is set once,
  // in the constructor.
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
  // The order of the rows must follow the values of TStudioTool: Refresh lights button i when the
  // current tool's number is i. A tool inserted in the middle of one list has to go to the same
  // place in the other.
  const struct {
    const char* Label;
    const char* Tip;
    TStudioTool Tool;
  } tools[] = {{"Brush", "Paint water (B)", TStudioTool::Brush},
               {"Eraser", "Erase water (E)", TStudioTool::Eraser},
               {"Fill", "Fill the area of similar colour (F)", TStudioTool::Fill},
               {"Polygon", "Click corners; Enter or a double click closes (P)", TStudioTool::Polygon}};
  for (const auto& t : tools) {
    auto* b = new Fl_Button(x, y, 62, h, t.Label);
    b->type(FL_RADIO_BUTTON);
    b->tooltip(t.Tip);
    // Keeps the button out of keyboard navigation, so the Tab key does not move the focus from the
    // canvas to the tool bar. The other controls of the bar do the same.
    b->visible_focus(0);
    const TStudioTool tool = t.Tool;
    b->callback(&RunAction, Keep([this, tool] { Do({TStudioAction::PickTool, tool}); }));
    ToolButtons.push_back(b);
    x += 64;
  }
  x += 8;
  RegionChoice = new Fl_Choice(x + 50, y, 80, h, "Region");
  for (int r = 1; r <= TSceneDocument::kRegionCount; ++r) {
    const TColor32 c = ColourOfRegionIndex(r);
    const std::string label = "@-1square  " + std::to_string(r);
    const int i = RegionChoice->add(label.c_str());
    // The square before the number is an FLTK label symbol, drawn in the item's label colour,
    // which gives each region its own colour. menu() returns const items, hence the cast, and the
    // item is looked up by index after each add() because adding may move the array.
    const_cast<Fl_Menu_Item&>(RegionChoice->menu()[i]).labelcolor(fl_rgb_color(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
  }
  RegionChoice->tooltip("The region painted (keys 1 to 6)");
  RegionChoice->visible_focus(0);
  // Regions count from 1 and menu entries from 0, so the first entry picks region 1; Refresh
  // subtracts the 1 again.
  RegionChoice->callback(&RunAction, Keep([this] { Do({TStudioAction::PickRegion, Tools.Tool, RegionChoice->value() + 1}); }));
  x += 138;
  Radius = new Fl_Value_Slider(x + 50, y, 120, h, "Radius");
  Radius->type(FL_HOR_NICE_SLIDER);
  Radius->align(FL_ALIGN_LEFT);
  Radius->bounds(TStudioTools::kMinRadius, 100);
  Radius->step(1);
  Radius->tooltip("Brush radius in picture pixels ([ and ])");
  Radius->visible_focus(0);
  // The radius goes straight into Tools without a full Refresh, and the canvas is redrawn for the
  // brush outline, whose size depends on it.
  Radius->callback(&RunAction, Keep([this] {
    Tools.Radius = int32_t(Radius->value());
    Canvas->redraw();
  }));
  x += 178;
  Tolerance = new Fl_Value_Slider(x + 70, y, 120, h, "Tolerance");
  Tolerance->type(FL_HOR_NICE_SLIDER);
  Tolerance->align(FL_ALIGN_LEFT);
  Tolerance->bounds(0, 255);
  Tolerance->step(1);
  Tolerance->tooltip("How far a colour may differ from the clicked one and still be filled");
  Tolerance->visible_focus(0);
  Tolerance->callback(&RunAction, Keep([this] { Tools.Tolerance = int32_t(Tolerance->value()); }));
  x += 198;
  Overlay = new Fl_Check_Button(x, y, 80, h, "Overlay");
  Overlay->tooltip("Show the water regions (O)");
  Overlay->visible_focus(0);
  // The click has already flipped the box by itself. The command flips Tools.Overlay, and the
  // Refresh after it sets the box from there, so the tools decide what it shows.
  Overlay->callback(&RunAction, Keep([this] { Do({TStudioAction::ToggleOverlay}); }));
  x += 86;
  Play = new Fl_Button(x, y, 60, h, "Play");
  Play->tooltip("Play the scene with the real engine (Space)");
  Play->visible_focus(0);
  Play->callback(&RunAction, Keep([this] { PlayPause(); }));
  Speed = new Fl_Value_Slider(x + 125, y, 120, h, "Speed %");
  Speed->type(FL_HOR_NICE_SLIDER);
  Speed->align(FL_ALIGN_LEFT);
  Speed->bounds(10, 300);
  Speed->step(10);
  Speed->value(100);
  Speed->tooltip("The preview's speed in percent");
  Speed->visible_focus(0);
  // A new speed restarts the preview, so the callback waits for the mouse button to be let go
  // instead of restarting at each step of the drag.
  Speed->when(FL_WHEN_RELEASE);
  Speed->callback(&RunAction, Keep([this] { Replay(); }));
  x += 252;
  ClockSwitch = new Fl_Check_Button(x, y, 64, h, "Clock");
  ClockSwitch->tooltip("Show the clock in the preview");
  ClockSwitch->visible_focus(0);
  ClockSwitch->callback(&RunAction, Keep([this] { Replay(); }));
  SoundSwitch = new Fl_Check_Button(x + 66, y, 70, h, "Sound");
  SoundSwitch->tooltip("Play the scene's music and sounds with the preview");
  SoundSwitch->visible_focus(0);
  // Sound can be switched without restarting the picture, as it has its own player. While nothing
  // plays the switch needs no action, because PlayPause reads it at the start.
  SoundSwitch->callback(&RunAction, Keep([this] {
    if (!Preview.Playing()) return;
    if (SoundSwitch->value())
      PreviewSound.Start(*Preview.Project(), Preview.Sound());
    else
      PreviewSound.Stop();
  }));
  // An empty box that takes up the growth of the bar, so the controls before it keep their widths.
  // In the starting layout it stands at x = 1262, behind the sound switch.
  auto* rest = new Fl_Box(x + 140, y, 1, h);
  bar->resizable(rest);
  bar->end();
}

void TStudioWindow::BuildPanels() {
  const int left = Window->w() - kPanelWidth, top = kMenuHeight + kToolBarHeight;
  const int height = Window->h() - top - kStatusHeight;
  Tabs = new Fl_Tabs(left, top, kPanelWidth, height);
  // Changing the tab changes whether object handles belong on the canvas, since they show with the
  // Objects tab alone.
  Tabs->callback(&RunAction, Keep([this] { ShowObjectHandles(); }));
  BuildScenePanel(left, top, height);

  const int ix = left + 10, iy = top + 30, iw = kPanelWidth - 20;
  auto* water = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Water");
  // The groups lie on top of one another, so all but the Scene group start hidden; Fl_Tabs then
  // shows the one whose tab is picked.
  water->hide();
  WaveRegion = new Fl_Choice(ix + 60, iy, 80, 24, "Region");
  for (int r = 1; r <= TSceneDocument::kRegionCount; ++r) WaveRegion->add(std::to_string(r).c_str());
  WaveRegion->value(0);
  WaveRegion->callback(&RunAction, Keep([this] { RefreshWaves(); }));
  int y = iy + 34;
  for (const TWaveField& field : kWaveFields) {
    const TWaveField* f = &field;
    // Reads the region's whole set of wave values, changes one and writes the set back, so the
    // other settings survive. The region is read when the widget is used, which lets one row of
    // widgets serve all regions. Change is told not to replay, because UpdateWaves is tried first
    // and a restart follows if it returns false; with no preview running, Replay does nothing.
    const auto apply = [this, f](int32_t value) {
      const int32_t region = WaveRegion->value() + 1;
      TWaveParam w = Document.Waves(region);
      f->Set(w, value);
      // The playing engine takes most wave settings in the next frame; the others need a new start.
      Change([&] { Document.SetWaves(region, w); }, false);
      if (!Preview.UpdateWaves(Document)) Replay();
    };
    // A wave field is a slider, or a check box for a flag; its label is static, as FieldWidget needs.
    const TSceneField row{"", field.Label, field.IsFlag() ? TFieldWidget::Check : TFieldWidget::Slider, field.Min,
                          field.Max, 0};
    // `row` is gone after this pass of the loop. That is allowed because FieldWidget's callbacks
    // hold on to the field for a choice alone, and wave fields are sliders or check boxes.
    WaveWidgets.push_back(FieldWidget(row, ix, y, iw, apply));
  }
  water->end();
  BuildWeatherPanel(left, top, height);
  BuildSoundPanel(left, top, height);
  BuildObjectPanel(left, top, height);
  Tabs->end();
}

// Creates the widget in the group that is open at the time, and leaves `y` at the next free row:
// 24 further for a check box, 46 for a choice (16 of label, 24 of box, 6 of gap) and 42 for a
// slider. For a choice the field itself must outlive the widget, since the callback reads its Min;
// for a check box the label text must.
Fl_Widget* TStudioWindow::FieldWidget(const TSceneField& field, int x, int& y, int w,
                                      std::function<void(int32_t)> apply) {
  const TSceneField* f = &field;
  switch (field.Widget) {
    case TFieldWidget::Check: {
      auto* box = new Fl_Check_Button(x, y, w, 22, field.Label);
      box->callback(&RunAction, Keep([box, apply] { apply(box->value()); }));
      y += 24;
      return box;
    }
    case TFieldWidget::Choice: {
      auto* c = new Fl_Choice(x, y + 16, w, 24);
      c->copy_label(field.Label);
      c->align(FL_ALIGN_TOP_LEFT);
      c->add(field.Choices);
      // A menu counts from 0 and the field from its Min: with Min 1, the second entry gives the
      // value 2.
      c->callback(&RunAction, Keep([c, f, apply] { apply(c->value() + f->Min); }));
      y += 46;
      return c;
    }
    case TFieldWidget::Slider: break;
  }
  const std::string label = std::string(field.Label) + " (" + std::to_string(field.Min) + " to " +
                            std::to_string(field.Max) + ")";
  auto* s = new Fl_Value_Slider(x, y + 16, w, 20);
  // The label is built in a local string, so FLTK has to make its own copy.
  s->copy_label(label.c_str());
  s->align(FL_ALIGN_TOP_LEFT);
  s->type(FL_HOR_NICE_SLIDER);
  s->bounds(field.Min, field.Max);
  s->step(1);
  // One drag gives one edit, and at most one restart of the preview, when the button is released.
  s->when(FL_WHEN_RELEASE);
  s->callback(&RunAction, Keep([s, apply] { apply(int32_t(s->value())); }));
  y += 42;
  return s;
}

// The reverse of FieldWidget's callbacks; the casts rely on the widget having been made for the
// same field. A choice clamps its value first, so with Min 1 and Max 3 a stored 9 shows entry 2,
// the last one, instead of an index beyond the menu.
void TStudioWindow::ShowFieldValue(const TSceneField& field, Fl_Widget* widget, int32_t value) {
  switch (field.Widget) {
    case TFieldWidget::Check: static_cast<Fl_Check_Button*>(widget)->value(value != 0); break;
    case TFieldWidget::Choice: static_cast<Fl_Choice*>(widget)->value(std::clamp(value, field.Min, field.Max) - field.Min); break;
    case TFieldWidget::Slider: static_cast<Fl_Value_Slider*>(widget)->value(value); break;
  }
}

// Runs the edit at once, so callers may capture their locals by reference. Refresh also runs after
// a failure and puts back a widget that shows a value the document did not take.
void TStudioWindow::Change(const std::function<void()>& edit, bool replay) {
  try {
    edit();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  if (replay) Replay();
  Refresh();
}

void TStudioWindow::BuildScenePanel(int left, int top, int height) {
  const int ix = left + 10, iy = top + 30, iw = kPanelWidth - 20;
  auto* scene = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Scene");
  Title = new Fl_Input(ix, iy + 18, iw, 24, "Title");
  Title->align(FL_ALIGN_TOP_LEFT);
  // The text is stored on leaving the field or pressing Enter, not at each letter. Until then
  // Refresh leaves a focused field alone, so unfinished typing survives other changes.
  Title->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  Title->callback(&RunAction, Keep([this] { Change([this] { Document.SetValue("Scene", "Title", Title->value()); }, false); }));
  Description = new Fl_Multiline_Input(ix, iy + 66, iw, 120, "Description");
  Description->align(FL_ALIGN_TOP_LEFT);
  Description->wrap(1);
  Description->when(FL_WHEN_RELEASE);
  Description->callback(&RunAction, Keep([this] {
    Change([this] { Document.SetValue("Scene", "Description", Description->value()); }, false);
  }));
  int y = iy + 200;
  PreviewName = NameBox(ix, y, iw, "Preview picture (the settings show it)");
  y += 46;
  auto* choosePreview = new Fl_Button(ix, y, 140, 24, "Choose picture...");
  choosePreview->callback(&RunAction, Keep([this] {
    const std::string file = ChooseFile("Choose the scene's preview picture", "Pictures\t*.{jpg,jpeg,png}\nAll files\t*");
    // An empty name means the chooser was cancelled, and the document stays as it is. The choosers
    // for music, sounds and objects follow the same rule.
    if (!file.empty()) Change([&] { Document.SetPreviewFile(file); });
  }));
  auto* fromPhoto = new Fl_Button(ix + 146, y, 120, 24, "From the photo");
  fromPhoto->callback(&RunAction, Keep([this] { Change([this] { Document.ClearPreviewFile(); }); }));
  y += 34;
  MusicName = NameBox(ix, y, iw, "Music");
  y += 46;
  auto* choose = new Fl_Button(ix, y, 120, 24, "Choose music...");
  choose->callback(&RunAction, Keep([this] {
    const std::string file = ChooseFile("Choose the scene's music", "Music\t*.{wav,mp3,ogg,mid,midi,wma}\nAll files\t*");
    if (!file.empty()) Change([&] { Document.SetMusicFile(file); });
  }));
  auto* remove = new Fl_Button(ix + 126, y, 80, 24, "No music");
  remove->callback(&RunAction, Keep([this] { Change([this] { Document.ClearMusicFile(); }); }));
  y += 34;
  // `key` is copied as a pointer into the stored action, so it has to be a string literal. The
  // lambda also moves `y` down by 42, which puts the second slider below the first.
  const auto volume = [&](const char* key, const char* label) {
    auto* s = new Fl_Value_Slider(ix, y + 16, iw, 20);
    s->copy_label(label);
    s->align(FL_ALIGN_TOP_LEFT);
    s->type(FL_HOR_NICE_SLIDER);
    s->bounds(0, 100);
    s->step(1);
    s->when(FL_WHEN_RELEASE);
    s->callback(&RunAction, Keep([this, s, key] {
      Change([&] { Document.SetValue("Scene", key, std::to_string(int32_t(s->value()))); });
    }));
    y += 42;
    return s;
  };
  MusicVolume = volume("MusicVolume", "Music volume (0 to 100 %)");
  SoundVolume = volume("SoundVolume", "Sound volume (0 to 100 %)");
  scene->end();
}

void TStudioWindow::BuildWeatherPanel(int left, int top, int height) {
  const int ix = left + 10, iw = kPanelWidth - 20;
  auto* weather = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Weather");
  weather->hide();
  int y = top + 34;
  for (const TSceneField& field : kWeatherFields) {
    const char* key = field.Key;
    // The key and not the loop's field is captured. The value is written as text to the Weather
    // section, and as Change replays by default, a running preview starts again with it.
    WeatherWidgets.push_back(FieldWidget(field, ix, y, iw, [this, key](int32_t v) {
      Change([&] { Document.SetValue("Weather", key, std::to_string(v)); });
    }));
  }
  weather->end();
}

void TStudioWindow::BuildSoundPanel(int left, int top, int height) {
  const int ix = left + 10, iw = kPanelWidth - 20;
  auto* sounds = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Sounds");
  sounds->hide();
  int y = top + 34;
  SoundSlot = new Fl_Choice(ix + 40, y, 60, 24, "Slot");
  // The slots read 1 to 8 but the sections are Sound0 to Sound7, as the menu's index goes into the
  // section name unchanged.
  for (int i = 1; i <= 8; ++i) SoundSlot->add(std::to_string(i).c_str());
  SoundSlot->value(0);
  // A new slot changes no data; Refresh loads its name and values into the shared rows.
  SoundSlot->callback(&RunAction, Keep([this] { Refresh(); }));
  y += 34;
  SoundName = NameBox(ix, y, iw, "File");
  y += 48;
  auto* choose = new Fl_Button(ix, y, 100, 24, "Choose...");
  choose->tooltip("The sound this slot plays (WAV)");
  choose->callback(&RunAction, Keep([this] {
    const std::string file = ChooseFile("Choose a sound", "Sounds\t*.wav\nAll files\t*");
    if (!file.empty()) Change([&] { Document.SetSoundFile(SoundSlot->value(), file); });
  }));
  auto* test = new Fl_Button(ix + 106, y, 80, 24, "Test");
  test->tooltip("Play the slot's sound once");
  test->callback(&RunAction, Keep([this] { TestSound(); }));
  auto* remove = new Fl_Button(ix + 192, y, 80, 24, "Remove");
  remove->callback(&RunAction, Keep([this] { Change([this] { Document.ClearSoundFile(SoundSlot->value()); }); }));
  y += 36;
  // A group of its own, so that RefreshSounds can grey out the settings together while the slot is
  // free.
  SoundRows = new Fl_Group(ix, y, iw, 150);
  for (const TSceneField& field : kSoundFields) {
    const char* key = field.Key;
    SoundWidgets.push_back(FieldWidget(field, ix, y, iw, [this, key](int32_t v) {
      Change([&] { Document.SetValue("Sound" + std::to_string(SoundSlot->value()), key, std::to_string(v)); });
    }));
  }
  SoundRows->end();
  sounds->end();
}

void TStudioWindow::BuildObjectPanel(int left, int top, int height) {
  const int ix = left + 10, iw = kPanelWidth - 20;
  ObjectTab = new Fl_Group(left, top + 25, kPanelWidth, height - 25, "Objects");
  ObjectTab->hide();
  int y = top + 34;
  ObjectList = new Fl_Hold_Browser(ix, y, iw, 100);
  ObjectList->callback(&RunAction, Keep([this] { Refresh(); }));
  y += 104;
  // Each action gets the selected object's index, counted from 0, or -1 when none is selected, and
  // does nothing if its move is impossible. The browser counts lines from 1, so after a move to
  // index n line n + 1 is selected, and a second Refresh loads the rows for the new selection.
  const struct {
    const char* Label;
    const char* Tip;
    std::function<void(int32_t)> Act;
  } buttons[] = {
      {"Add...", "Add a GIF, PNG or JPEG picture",
       [this](int32_t) {
         const std::string file = ChooseFile("Add a picture", "Pictures\t*.{gif,png,jpg,jpeg}\nAll files\t*");
         if (file.empty()) return;
         Change([&] { Document.AddObject(file); });
         ObjectList->value(Document.ObjectCount());
         Refresh();
       }},
      {"Up", "Draw it earlier (further back)",
       [this](int32_t i) {
         if (i < 1) return;
         Change([&] { Document.MoveObject(i, i - 1); });
         ObjectList->value(i);
         Refresh();
       }},
      {"Down", "Draw it later (further in front)",
       [this](int32_t i) {
         if (i < 0 || i + 1 >= Document.ObjectCount()) return;
         Change([&] { Document.MoveObject(i, i + 1); });
         ObjectList->value(i + 2);
         Refresh();
       }},
      {"Copy", "Duplicate the object",
       [this](int32_t i) {
         if (i < 0) return;
         Change([&] { Document.DuplicateObject(i); });
         ObjectList->value(i + 2);
         Refresh();
       }},
      {"Remove", "Remove the object",
       [this](int32_t i) {
         // The selected line number is kept, so the object that followed moves into the selection;
         // RefreshObjects falls back to the last line if there was none.
         if (i >= 0) Change([&] { Document.RemoveObject(i); });
       }},
  };
  int x = ix;
  for (const auto& b : buttons) {
    auto* button = new Fl_Button(x, y, 56, 24, b.Label);
    button->tooltip(b.Tip);
    // Copied for the stored action, because the table of buttons is local to this method.
    auto act = b.Act;
    button->callback(&RunAction, Keep([this, act] { act(SelectedObject()); }));
    x += 60;
  }
  y += 30;
  ObjectRows = new Fl_Scroll(left, y, kPanelWidth, top + height - y);
  ObjectRows->type(Fl_Scroll::VERTICAL);
  int ry = y + 4;
  const auto rowField = [&](const TSceneField& field) {
    const char* key = field.Key;
    // The rows are 16 pixels narrower than the panel's other widgets, leaving space for the scroll
    // bar. The object is looked up when the value changes, so the same rows serve whichever object
    // is selected.
    ObjectWidgets.push_back(FieldWidget(field, ix, ry, iw - 16, [this, key](int32_t v) {
      const int32_t i = SelectedObject();
      if (i >= 0) Change([&] { Document.SetObjectValue(i, key, std::to_string(v)); });
    }));
  };
  for (const TSceneField& field : kObjectFields) rowField(field);
  ObjectRows->end();
  ObjectTab->end();
}

// Turns the browser's line, from 1 with 0 for none, into an object index from 0 with -1 for none.
// The upper bound covers moments when the document has changed and the list has not been filled
// again yet.
int32_t TStudioWindow::SelectedObject() const {
  const int line = ObjectList->value();
  return line >= 1 && line <= Document.ObjectCount() ? line - 1 : -1;
}

void TStudioWindow::ShowObjectHandles() {
  Canvas->ShowObject(Tabs->value() == ObjectTab ? SelectedObject() : -1);
}

void TStudioWindow::RefreshWeather() {
  // WeatherWidgets was filled in the order of kWeatherFields, so one index serves both. The same
  // pairing holds for the sound, object and wave fields, and a key missing from the scene shows
  // the field's default.
  for (size_t i = 0; i < kWeatherFields.size(); ++i)
    ShowFieldValue(kWeatherFields[i], WeatherWidgets[i],
                   Document.Description().Ini.ReadInteger("Weather", kWeatherFields[i].Key, kWeatherFields[i].Default));
}

void TStudioWindow::RefreshSounds() {
  const std::string section = "Sound" + std::to_string(SoundSlot->value());
  const std::string file = Document.Value(section, "Filename");
  const std::string stored = Document.Value(section, "StoredName");
  // The stored name comes first, then the file name; a slot with neither is shown as free.
  SoundText = !stored.empty() ? stored : !file.empty() ? file : "(free)";
  SoundName->label(SoundText.c_str());
  for (size_t i = 0; i < kSoundFields.size(); ++i)
    ShowFieldValue(kSoundFields[i], SoundWidgets[i],
                   Document.Description().Ini.ReadInteger(section, kSoundFields[i].Key, kSoundFields[i].Default));
  // A slot's settings go with its file: a free slot has none to set.
  if (file.empty() && stored.empty())
    SoundRows->deactivate();
  else
    SoundRows->activate();
  const std::string music = Document.Value("Scene", "MusicName");
  MusicText = !music.empty() ? music : Document.Value("Scene", "Music");
  if (MusicText.empty()) MusicText = "(none)";
  MusicName->label(MusicText.c_str());
  PreviewText = Document.Value("Scene", "Preview");
  if (PreviewText.empty()) PreviewText = "(a small copy of the photo)";
  PreviewName->label(PreviewText.c_str());
  MusicVolume->value(Document.Description().Ini.ReadInteger("Scene", "MusicVolume", 100));
  SoundVolume->value(Document.Description().Ini.ReadInteger("Scene", "SoundVolume", 100));
}

void TStudioWindow::RefreshObjects() {
  const int keep = ObjectList->value();
  ObjectList->clear();
  for (int32_t i = 0; i < Document.ObjectCount(); ++i) {
    const std::string name = Document.ObjectValue(i, "StoredName").empty() ? Document.ObjectValue(i, "Filename")
                                                                            : Document.ObjectValue(i, "StoredName");
    ObjectList->add((std::to_string(i + 1) + ". " + name + " (" + Document.ObjectValue(i, "ObjType") + ")").c_str());
  }
  ObjectList->value(std::min(keep, ObjectList->size()));
  const int32_t i = SelectedObject();
  if (i < 0) {
    ObjectRows->deactivate();
  } else {
    ObjectRows->activate();
    for (size_t k = 0; k < kObjectFields.size(); ++k)
      ShowFieldValue(kObjectFields[k], ObjectWidgets[k], ObjectFieldValue(Document, i, kObjectFields[k]));
  }
  ShowObjectHandles();
}

// Writes the slot's bytes to a temporary file and plays it on a channel at the scene's sound
// volume. Each step that can fail reports its own message and ends the test.
void TStudioWindow::TestSound() {
  const std::string name = Document.Value("Sound" + std::to_string(SoundSlot->value()), "Filename");
  const std::vector<uint8_t>* bytes = name.empty() ? nullptr : Document.Description().FileBytes(name);
  if (!bytes) {
    ShowError("Slot " + std::to_string(SoundSlot->value() + 1) + " has no sound to play");
    return;
  }
  // The test plays on the last channel, from a file of its own (the mixer reads files).
  constexpr int kTestChannel = ISoundBackend::kChannels - 1;
  // Held in a member so that the file outlives this call; the next test replaces the folder.
  TestSoundFolder = std::make_unique<TTempFolder>("lumiscape-studio");
  const std::string path = TestSoundFolder->Add(name);
  if (!WriteFileAtomically(path, std::string(bytes->begin(), bytes->end()))) {
    ShowError("cannot write " + path);
    return;
  }
  if (!SoundDevice.OpenChannel(kTestChannel)) {
    ShowError("No sound device: the sound cannot be played here");
    return;
  }
  if (!SoundDevice.LoadChannel(kTestChannel, path)) {
    ShowError(name + ": not a sound the player can play (a WAV file)");
    return;
  }
  const int32_t volume = Document.Description().Ini.ReadInteger("Scene", "SoundVolume", 100);
  SoundDevice.PlayChannel(kTestChannel, CentibelsOfVolume(volume), false);
}

std::string TStudioWindow::ChooseFile(const char* title, const char* filter) {
  if (const char* answer = std::getenv("LUMISCAPE_STUDIO_CHOOSE")) return answer;
  Fl_Native_File_Chooser chooser;
  chooser.title(title);
  chooser.type(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.filter(filter);
  // show() returns 0 when a file was picked; cancelling and a chooser error both end as an empty
  // name.
  if (chooser.show() != 0) return std::string();
  return chooser.filename();
}

void TStudioWindow::RefreshWaves() {
  const TWaveParam w = Document.Waves(WaveRegion->value() + 1);
  for (size_t i = 0; i < kWaveFields.size(); ++i) {
    const int32_t v = kWaveFields[i].Get(w);
    // The same IsFlag test chose the widget's type in BuildPanels. The two must agree, or the cast
    // would treat a slider as a check box.
    if (kWaveFields[i].IsFlag())
      static_cast<Fl_Check_Button*>(WaveWidgets[i])->value(v);
    else
      static_cast<Fl_Value_Slider*>(WaveWidgets[i])->value(v);
  }
}

// Copies state one way, from the document, the tools and the view into the widgets. Setting a
// value from code does not run an FLTK callback, so this cannot lead back into Change. It can be
// called after any change, at the cost of filling all panels again.
void TStudioWindow::Refresh() {
  TitleText = StudioTitle(Document.Name(), Document.Modified());
  Window->label(TitleText.c_str());
  for (size_t i = 0; i < ToolButtons.size(); ++i) ToolButtons[i]->value(size_t(Tools.Tool) == i);
  RegionChoice->value(Tools.Region - 1);
  Radius->value(Tools.Radius);
  Tolerance->value(Tools.Tolerance);
  Overlay->value(Tools.Overlay);
  // A field being typed in holds text the document does not have yet, and setting it here would
  // wipe that text out.
  if (Fl::focus() != Title) Title->value(Document.Value("Scene", "Title").c_str());
  if (Fl::focus() != Description) Description->value(Document.Value("Scene", "Description").c_str());
  RefreshWaves();
  RefreshWeather();
  RefreshSounds();
  RefreshObjects();
  // Adding 0.5 before the cut rounds to the nearest percent: a zoom of 0.667 gives 67.2 and shows
  // as 67 %.
  const std::string zoom = std::to_string(int(Canvas->View.Zoom() * 100 + 0.5)) + " %";
  const TBitmap32& photo = Document.Photo();
  StatusText = zoom + "   " + std::to_string(photo.Width()) + " x " + std::to_string(photo.Height()) +
               "   radius " + std::to_string(Tools.Radius) +
               (Folder.empty() ? std::string() : "   saves to " + Folder);
  Status->label(StatusText.c_str());
  Canvas->redraw();
}

// Returning false for an unknown key lets the event go on to FLTK's own handling, such as the menu
// shortcuts.
bool TStudioWindow::Key(int key, bool ctrl, bool shift) {
  const TStudioCommand command = StudioCommandForKey(key, ctrl, shift);
  if (command.Action == TStudioAction::None) return false;
  Do(command);
  return true;
}

void TStudioWindow::Do(const TStudioCommand& command) {
  // Tools.Apply gets the first look and returns true for a command it has dealt with; what is left
  // needs the document, the view or the window.
  if (Tools.Apply(command)) {
    Refresh();
    return;
  }
  switch (command.Action) {
    case TStudioAction::Undo:
      if (Document.CanUndo()) Document.Undo();
      // The preview runs on what it was given at its start, so it has to be started again to show
      // the scene after an undo or redo.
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

// Starts or stops the preview. Stopping ends the sound first, because it was started on the
// project and sound taken from Preview. The timeout is then removed so that NextFrame does not run
// on a stopped preview, and the canvas lets go of its frame pointer and returns to the picture.
void TStudioWindow::PlayPause() {
  if (Preview.Playing()) {
    PreviewSound.Stop();
    Preview.Stop();
    Fl::remove_timeout(&NextFrame, this);
    Canvas->ShowFrame(nullptr);
    Play->label("Play");
    return;
  }
  try {
    // The engine is given the canvas's size at this moment. If the start throws, the button still
    // reads Play and no timeout has been set.
    Preview.Start(Document, {int32_t(Speed->value()), ClockSwitch->value() != 0}, Canvas->w(), Canvas->h());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  if (SoundSwitch->value()) PreviewSound.Start(*Preview.Project(), Preview.Sound());
  Play->label("Pause");
  // Called directly, so the first frame shows at once; it also sets the timeout for the next.
  NextFrame(this);
}

void TStudioWindow::Replay() {
  if (!Preview.Playing()) return;
  // The first call stops and the second starts again with the present document, speed and clock
  // setting. If that start fails, the preview stays stopped and the message is shown.
  PlayPause();
  PlayPause();
}

void TStudioWindow::NextFrame(void* self) {
  auto* studio = static_cast<TStudioWindow*>(self);
  // A null frame ends the chain: the canvas returns to the picture and no further timeout is set.
  // Otherwise repeat_timeout counts from the moment the last one was due, so drawing time does not
  // slow the pace.
  const TBitmap32* frame = studio->Preview.NextFrame();
  studio->PreviewSound.Tick();
  studio->Canvas->ShowFrame(frame);
  // About 30 frames a second, as the saver paces them.
  if (frame) Fl::repeat_timeout(1.0 / 30, &NextFrame, self);
}

// Brings the rest of the studio in line with a document that has just been opened. The tools go
// back to their defaults, which also drops a half-drawn polygon from the last picture. They are
// assigned in place because the canvas holds a reference to Tools.
void TStudioWindow::NewPicture() {
  if (Preview.Playing()) PlayPause();
  Tools = TStudioTools{};
  Canvas->View.ShowPicture(Document.Photo().Width(), Document.Photo().Height());
  Refresh();
}

void TStudioWindow::Open(const std::string& path) {
  try {
    Document.Open(path);
  } catch (const std::exception& e) {
    ShowError(e.what());
    // After a failed open the tools, the view and a running preview are left as they were.
    return;
  }
  NewPicture();
}

void TStudioWindow::OpenDialog() {
  if (Document.Modified()) {
    const int answer = fl_choice("%s has unsaved changes.", "Cancel", "Save", "Discard", Document.Name().c_str());
    // fl_choice numbers the buttons from 0, so 0 is Cancel, 1 Save and 2 Discard. A save that
    // fails or is cancelled also stops here, so unsaved work is not replaced.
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
  // The message is passed as an argument and not as the format, since a path in it may contain a
  // percent sign. Before the window is up the message goes to stderr alone.
  if (Window->shown()) fl_alert("%s", message.c_str());
}

bool TStudioWindow::Save() {
  // Without a folder SaveAs asks for one and calls Save again. Cancelling there returns false,
  // which the callers that are about to discard the document take as a reason to stop.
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
  // The ending is added where the name has none: "beach" becomes "beach.scr", while a name with
  // another ending is kept as typed.
  if (ExtractFileExt(out).empty()) out += ".scr";
  try {
    ExportScene(Document, player, out);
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
  // Hiding the last window makes Fl::run return, which is how the program ends; the studio object
  // is destroyed after that, in RunStudio.
  Window->hide();
}

}  // namespace

// The scheme and the visual are set before the window is made and shown, as FLTK requires for the
// visual. The studio lives on this stack frame and Fl::run returns once its windows are closed, so
// the pointers given to callbacks stay valid while events are handled.
int RunStudio(const TStudioStart& start) {
  Fl::scheme("gtk+");
  Fl::visual(FL_RGB);
  TStudioWindow studio(start);
  studio.Show();
  if (!start.File.empty()) {
    // Opened once the window is up, so that a message about the file shows over it.
    static std::string file;
    // The timeout takes a plain function pointer, so its lambda cannot capture, and its one
    // argument already carries the studio; the static string brings the path in.
    file = start.File;
    Fl::add_timeout(0.0, [](void* s) { static_cast<TStudioWindow*>(s)->Open(file); }, &studio);
  }
  return Fl::run();
}

}  // namespace lumi
