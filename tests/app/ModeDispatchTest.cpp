/*
 * Pins down how a command line becomes a player start, mostly as tables of arguments and expected
 * results. ParsePlayerOptions takes out the long options and the host-window switches; what it
 * leaves in DispatchArgs is the kind of list DispatchMode and DispatchHandle read to find the mode
 * and the window handle. The last test covers how the program's own path is found from argv[0] and
 * PATH, and is built only outside Windows.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/ModeDispatch.hpp"
#include "app/PlayerOptions.hpp"
#include "app/ProgramPath.hpp"
#include "support/TempDir.hpp"

using namespace lumi;

// S, A and P pick their mode whatever the program is called. The extension decides the rest, in
// either letter case: an .exe plays stand-alone with no argument, with "/C" and with an unknown
// switch, while a .scr opens the settings for the first two and does nothing for the third. After
// a slash or dash, text behind the letter is ignored, so "/SCREEN" is a full-screen start although
// "SCREEN" is not.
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
    // Modes are compared by name, so a mismatch prints readable text.
    EXPECT_EQ(ModeName(DispatchMode(c.args, c.exe)), std::string(ModeName(c.mode))) << shown << " on " << c.exe;
  }
}

// A handle attached after the colon beats the next argument: "/C:0x2a" followed by "99" gives
// "0x2a", while "/c:" has nothing attached and falls back to "12". The text comes back
// unconverted, hex prefix included, and is empty when there is no handle. The switch letter plays
// no part, so "/S" followed by "7" still yields "7".
TEST(ModeDispatch, TheHandleAttachedOrNext) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/p", "4711"}, "4711"}, {{"/c:4711"}, "4711"}, {{"/C:0x2a", "99"}, "0x2a"}, {{"/c:", "12"}, "12"},
      {{"/P"}, ""},           {{}, ""},                 {{"/S", "7"}, "7"},
  };
  for (const auto& [args, handle] : cases)
    EXPECT_EQ(DispatchHandle(args), handle) << (args.empty() ? std::string("(none)") : args[0]);
}

// Known options are removed and the remaining arguments keep their order. A window id may come
// from the option or from the environment value, and the option wins: "-window-id 12" beats
// "0x1e00003". Decimal and hex are both accepted; zero, a word or a missing value is an error, but
// an empty environment value counts as unset.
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
    // The other fields are not checked after an error, so the error rows just leave them at their
    // defaults.
    if (c.error) continue;
    EXPECT_EQ(o.SceneFile, c.scene) << what;
    EXPECT_EQ(o.Root, c.root) << what;
    // A missing window is folded into the table's 0, which is unambiguous because an id of 0 is
    // itself refused as an error.
    EXPECT_EQ(o.HostWindow.value_or(0), c.window) << what;
    EXPECT_EQ(o.DispatchArgs, c.rest) << what;
    EXPECT_EQ(o.Hosted(), c.root || c.window != 0) << what;
  }
  EXPECT_TRUE(ParsePlayerOptions({"--help"}, nullptr).Help);
  EXPECT_TRUE(ParsePlayerOptions({"--version"}, nullptr).Version);
}

// Command-line settings are laid over those from the file, and a key that was not given keeps the
// file's value: with "/S" alone the speed stays 55. Giving a clock corner also turns the clock on,
// whereas "--no-clock" hides it and leaves the corner at 2. Sound and Proportional are not set
// here, so the first row shows their defaults, true and false.
TEST(PlayerOptions, SettingsOverrideOnlyTheKeysGiven) {
  TUserSettings fromFile;
  fromFile.Speed = 55;
  fromFile.Stretch = false;
  fromFile.Music = false;
  fromFile.ShowClock = true;
  fromFile.ClockPos = 2;
  fromFile.AllMonitors = true;
  struct Case {
    std::vector<std::string> args;
    int32_t speed;
    bool stretch, proportional, sound, clock;
    int32_t corner;
    std::optional<bool> music;
    // Defaults to the file's value, so only the rows about monitors have to spell it out.
    bool allMonitors = true;
  } cases[] = {
      {{"/S"}, 55, false, false, true, true, 2, false},
      {{"--speed", "250", "--stretch", "--proportional", "/S"}, 250, true, true, true, true, 2, false},
      {{"--clock", "0", "--music", "--no-sound"}, 55, false, false, false, true, 0, true},
      {{"--no-clock", "--no-stretch", "--no-proportional", "--no-music", "--sound"}, 55, false, false, true, false, 2,
       false},
      {{"--clock=3", "--speed=500"}, 500, false, false, true, true, 3, false},
      {{"--primary-monitor", "/S"}, 55, false, false, true, true, 2, false, false},
      // The last of two opposite options wins.
      {{"--primary-monitor", "--all-monitors"}, 55, false, false, true, true, 2, false, true},
      {{"--all-monitors", "--primary-monitor"}, 55, false, false, true, true, 2, false, false},
  };
  for (const auto& c : cases) {
    const TPlayerOptions o = ParsePlayerOptions(c.args, nullptr);
    ASSERT_TRUE(o.Error.empty()) << c.args[0] << ": " << o.Error;
    // Each row needs a fresh copy, since ApplyTo changes its argument in place and would carry one
    // row's options into the next.
    TUserSettings s = fromFile;
    o.Settings.ApplyTo(s);
    EXPECT_EQ(s.Speed, c.speed) << c.args[0];
    EXPECT_EQ(s.Stretch, c.stretch) << c.args[0];
    EXPECT_EQ(s.Proportional, c.proportional) << c.args[0];
    EXPECT_EQ(s.Sound, c.sound) << c.args[0];
    EXPECT_EQ(s.ShowClock, c.clock) << c.args[0];
    EXPECT_EQ(s.ClockPos, c.corner) << c.args[0];
    EXPECT_EQ(s.Music, c.music) << c.args[0];
    EXPECT_EQ(s.AllMonitors, c.allMonitors) << c.args[0];
  }
  // The file's primary-monitor choice gives way to --all-monitors.
  TUserSettings primaryOnly;
  ParsePlayerOptions({"--all-monitors"}, nullptr).Settings.ApplyTo(primaryOnly);
  EXPECT_TRUE(primaryOnly.AllMonitors);
  const std::pair<std::vector<std::string>, std::string> bad[] = {
      {{"--speed", "0"}, "--speed must be a whole number from 10 to 500, not '0'"},
      {{"--speed", "fast"}, "--speed must be a whole number from 10 to 500, not 'fast'"},
      {{"--clock", "4"}, "--clock must be a whole number from 0 to 3, not '4'"},
      {{"--clock"}, "--clock needs a value"},
  };
  // Compared in full, so the option's name, the allowed range and the quoted value are all fixed
  // by the table.
  for (const auto& [args, message] : bad) EXPECT_EQ(ParsePlayerOptions(args, nullptr).Error, message);
  // Every option is in --help.
  const std::string help = PlayerUsage("lumiscape");
  // Most names are searched together with their placeholder, so renaming P or CORNER in the help
  // text fails here too.
  for (const char* name : {"--speed P", "--no-stretch", "--no-proportional", "--clock CORNER", "--no-clock",
                           "--no-sound", "--no-music", "--scene FILE", "-window-id, --window-id ID", "--all-monitors",
                           "--primary-monitor"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

// The search along $PATH of a POSIX start; Windows names the program's file itself.
#ifndef _WIN32
TEST(ProgramPath, TheNameTheProgramWasStartedBy) {
  // The folder other stays empty, so the search has to get past it and past the empty entry before
  // it reaches bin. The current folder must not hold a Forest.exe of its own, or the empty entry
  // would match first.
  test::TempDir bin, other;
  test::WriteFile(bin.File("Forest.exe"), "x");
  const std::string path = other.Path() + "::" + bin.Path();  // an empty entry is the current folder
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/scenes/Lake.scr", "/opt/scenes/Lake.scr"},  // a link's own name, not its target
      {"./Forest.exe", "./Forest.exe"},
      {"Forest.exe", bin.File("Forest.exe")},
      {"Nowhere.scr", "/proc/self/exe"},
      {"", "/proc/self/exe"},
  };
  // A name with a slash comes back as given, without a search. A bare name is looked up along the
  // path, and an empty or unfound one yields the third argument.
  for (const auto& [argv0, want] : cases)
    EXPECT_EQ(ProgramPathFromArgv0(argv0, path.c_str(), "/proc/self/exe"), want) << argv0;
  // Without a PATH there is nowhere to search, so the fallback is returned although bin holds the
  // file.
  EXPECT_EQ(ProgramPathFromArgv0("Forest.exe", nullptr, "self"), "self");
}
#endif
