#include <gtest/gtest.h>

#include "app/ModeDispatch.hpp"
#include "app/PlayerOptions.hpp"

using namespace lumi;

TEST(ModeDispatch, TableOfSwitchesAndFileNames) {
  using M = TPlayerMode;
  struct Case {
    std::vector<std::string> args;
    const char* exe;
    M mode;
  } cases[] = {
      {{"/s"}, "/x/Forest.scr", M::FullScreen},
      {{"-S"}, "/x/Forest.scr", M::FullScreen},
      {{"S"}, "/x/Forest.scr", M::FullScreen},
      {{"/S"}, "/x/Forest.scr", M::FullScreen},
      {{"/SCREEN"}, "/x/Forest.scr", M::FullScreen},
      {{"/S:123"}, "/x/Forest.scr", M::FullScreen},
      {{"/S"}, "/x/Forest.exe", M::FullScreen},  // the switch wins; the window follows the name
      {{"/c:4711"}, "/x/Forest.scr", M::Config},
      {{"/C"}, "/x/Forest.scr", M::Config},
      {{"c"}, "/x/Forest.scr", M::Config},
      {{}, "/x/Forest.scr", M::Config},
      {{}, "/x/Forest", M::Config},
      {{}, "/x/Forest.EXE", M::StandAlone},
      {{}, "/x/Forest.exe", M::StandAlone},
      {{}, "/x/Forest.eXe", M::StandAlone},
      {{"/C"}, "/x/Forest.exe", M::StandAlone},
      {{"/X"}, "/x/Forest.exe", M::StandAlone},
      {{"/X"}, "/x/Forest.scr", M::None},
      {{"SCREEN"}, "/x/Forest.scr", M::None},  // "SC" is no switch
      {{"/A", "4711"}, "/x/Forest.scr", M::Password},
      {{"-a"}, "/x/Forest.exe", M::Password},
      {{"A"}, "/x/Forest.scr", M::Password},
      {{"/p", "4711"}, "/x/Forest.scr", M::Preview},
      {{"P"}, "/x/Forest.exe", M::Preview},
      {{"/S"}, "C:\\Windows\\Forest.EXE", M::FullScreen},
      {{}, "C:\\Windows\\Forest.EXE", M::StandAlone},
  };
  for (const auto& c : cases) {
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(ModeName(DispatchMode(c.args, c.exe)), std::string(ModeName(c.mode))) << shown << " on " << c.exe;
  }
}

TEST(PlayerOptions, ConsumedBeforeTheDispatch) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    std::string scene;
    bool root;
    uint64_t window;  // 0: none
    std::vector<std::string> rest;
    bool error;
  } cases[] = {
      {{"/S"}, nullptr, "", false, 0, {"/S"}, false},
      {{"--scene", "/s/Forest.scr", "/P", "4711"}, nullptr, "/s/Forest.scr", false, 0, {"/P", "4711"}, false},
      {{"/S", "--scene=/s/F.exe"}, nullptr, "/s/F.exe", false, 0, {"/S"}, false},
      {{"-root"}, nullptr, "", true, 0, {}, false},
      {{"-window-id", "4711"}, nullptr, "", false, 4711, {}, false},
      {{"-window-id", "0x2a00007"}, nullptr, "", false, 0x2a00007, {}, false},
      {{}, "0x1e00003", "", false, 0x1e00003, {}, false},
      {{"-window-id", "12"}, "0x1e00003", "", false, 12, {}, false},
      {{"-window-id"}, nullptr, "", false, 0, {}, true},
      {{"-window-id", "twelve"}, nullptr, "", false, 0, {}, true},
      {{"-window-id", "0"}, nullptr, "", false, 0, {}, true},
      {{"--scene"}, nullptr, "", false, 0, {}, true},
      {{"--scene="}, nullptr, "", false, 0, {}, true},
      {{}, "garbage", "", false, 0, {}, true},
      {{}, "", "", false, 0, {}, false},
  };
  for (const auto& c : cases) {
    const TPlayerOptions o = ParsePlayerOptions(c.args, c.env);
    const std::string what = (c.args.empty() ? std::string("(none)") : c.args[0]) + " env " + (c.env ? c.env : "-");
    EXPECT_EQ(!o.Error.empty(), c.error) << what << ": " << o.Error;
    if (c.error) continue;
    EXPECT_EQ(o.SceneFile, c.scene) << what;
    EXPECT_EQ(o.Root, c.root) << what;
    EXPECT_EQ(o.HostWindow.value_or(0), c.window) << what;
    EXPECT_EQ(o.DispatchArgs, c.rest) << what;
    EXPECT_EQ(o.Hosted(), c.root || c.window != 0) << what;
  }
  EXPECT_TRUE(ParsePlayerOptions({"--help"}, nullptr).Help);
  EXPECT_TRUE(ParsePlayerOptions({"--version"}, nullptr).Version);
}
