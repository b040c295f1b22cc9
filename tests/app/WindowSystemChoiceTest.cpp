// The window system of a start: --backend forces one and fails when it is not there; without it
// Wayland wins where a compositor answers, and a screen-saver host's players stay on X11.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/WindowSystemChoice.hpp"

namespace lumi {
namespace {

TEST(WindowSystemChoice, ForcedOrPreferredAndRefusedWhenMissing) {
  using W = TWindowSystem;
  struct Case {
    std::vector<std::string> args;
    bool wayland, x11;
    W chosen;
    std::string error;  // a part of the message; empty: chosen
  } cases[] = {
      {{"/S"}, true, true, W::Wayland, ""},
      {{"/S"}, true, false, W::Wayland, ""},
      {{"/S"}, false, true, W::X11, ""},
      // Neither: X11 is tried, and its own error names the display.
      {{"/S"}, false, false, W::X11, ""},
      {{"-root"}, true, true, W::X11, ""},
      {{"-window-id", "0x400001"}, true, true, W::X11, ""},
      // A host's window without an X11 display: the Wayland pieces refuse hosting later.
      {{"-root"}, true, false, W::Wayland, ""},
      {{"--backend", "x11", "/S"}, true, true, W::X11, ""},
      {{"--backend=wayland", "/S"}, true, true, W::Wayland, ""},
      {{"--backend", "x11", "/S"}, true, false, W::X11, "--backend x11: there is no X11 display"},
      {{"--backend", "wayland", "/S"}, false, true, W::X11, "--backend wayland: no Wayland compositor"},
  };
  for (const auto& c : cases) {
    const TPlayerOptions opts = ParsePlayerOptions(c.args, nullptr);
    ASSERT_TRUE(opts.Error.empty()) << opts.Error;
    const std::string what = c.args[0] + (c.wayland ? " wayland" : "") + (c.x11 ? " x11" : "");
    if (c.error.empty()) {
      EXPECT_EQ(ChooseWindowSystem(opts, {c.wayland, c.x11}), c.chosen) << what;
      continue;
    }
    try {
      ChooseWindowSystem(opts, {c.wayland, c.x11});
      ADD_FAILURE() << what << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << what << ": " << e.what();
    }
  }
}

// What the session names decides what is asked: no compositor that nobody named, SDL's windows on
// the system chosen, and a failure that names the display it tried.
TEST(WindowSystemChoice, TheSessionsNamesDecideWhatIsAskedAndWhatAFailureSays) {
  struct Case {
    TDisplayNames names;
    bool waylandNamed;
    std::string message;  // a part of NoDisplayMessage
  } cases[] = {
      {{":69", "", ""}, false, "cannot open the X display ':69'"},
      {{":0", "wayland-1", "/run/user/1000"}, true, "cannot open the X display ':0'"},
      {{"", "", ""}, false, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{"", "", "/run/user/1000"}, false, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{"", "wayland-1", ""}, false, "WAYLAND_DISPLAY 'wayland-1' cannot be found without XDG_RUNTIME_DIR"},
      {{"", "wayland-1", "/run/user/1000"}, true, "no Wayland compositor answers at 'wayland-1'"},
      {{"", "/tmp/w/wayland-9", ""}, true, "no Wayland compositor answers at '/tmp/w/wayland-9'"},
  };
  for (const Case& c : cases) {
    const std::string what = "DISPLAY=" + c.names.X11 + " WAYLAND_DISPLAY=" + c.names.Wayland;
    EXPECT_EQ(WaylandNamed(c.names), c.waylandNamed) << what;
    EXPECT_NE(NoDisplayMessage(c.names).find(c.message), std::string::npos) << what << ": " << NoDisplayMessage(c.names);
  }
  EXPECT_STREQ(SdlVideoDrivers(TWindowSystem::X11), "x11");
  EXPECT_STREQ(SdlVideoDrivers(TWindowSystem::Wayland), "wayland,x11");
}

TEST(WindowSystemChoice, TheOptionTakesOnlyKnownSystems) {
  EXPECT_EQ(ParsePlayerOptions({"--backend", "wayland"}, nullptr).Backend, "wayland");
  EXPECT_EQ(ParsePlayerOptions({"/S"}, nullptr).Backend, "");
  EXPECT_EQ(ParsePlayerOptions({"--backend", "gdi"}, nullptr).Error, "--backend takes x11 or wayland, not gdi");
  EXPECT_EQ(ParsePlayerOptions({"--backend"}, nullptr).Error, "--backend needs a value");
  EXPECT_NE(PlayerUsage("lumiscape").find("--backend SYSTEM"), std::string::npos);
}

}  // namespace
}  // namespace lumi
