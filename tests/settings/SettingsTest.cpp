#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "settings/UserSettings.hpp"
#include "support/TempDir.hpp"

namespace lumi {
namespace {

TEST(SettingsFile, NameBesideTheExecutable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/games/Forest.scr", "/usr/games/Forest.ini"},
      {"/usr/games/Forest.exe", "/usr/games/Forest.ini"},
      {"/a/My.Forest.scr", "/a/My.Forest.ini"},
      {"/a/noext", "/a/.ini"},
      {"/a.b/noext", "/a.b/.ini"},
      {"Forest.scr", "Forest.ini"},
  };
  for (const auto& [exe, ini] : cases) EXPECT_EQ(SettingsFileName(exe), ini) << exe;
}

TEST(SettingsFile, DefaultsWithoutAFile) {
  test::TempDir dir;
  const TUserSettings s = ReadUserSettings(dir.File("Forest.ini"));
  EXPECT_EQ(s.Speed, 100);
  EXPECT_TRUE(s.Stretch);
  EXPECT_FALSE(s.Proportional);
  EXPECT_TRUE(s.Sound);
  EXPECT_FALSE(s.Music.has_value());  // the scene's own choice stands
  EXPECT_FALSE(s.ShowClock);
  EXPECT_EQ(s.ClockPos, 1);
  EXPECT_FALSE(s.AllMonitors);  // the primary monitor only, the others black
}

TEST(SettingsFile, ValuesAsTheReadersSeeThem) {
  test::TempDir dir;
  test::WriteFile(dir.File("Forest.ini"),
                  "[config]\r\nspeed=55\r\nMusic=0x1\r\nSound=yes\r\nStretch=0\r\nClockPos=257\r\nShowClock=1\r\n"
                  "Proportional=0X10\r\n");
  TUserSettings s = ReadUserSettings(dir.File("Forest.ini"));
  EXPECT_EQ(s.Speed, 55);                 // not a track-bar step, used as it is
  EXPECT_EQ(s.Music, std::optional(true));  // hex is allowed in this file
  EXPECT_TRUE(s.Sound);                   // "yes" is no integer: the default
  EXPECT_FALSE(s.Stretch);
  EXPECT_TRUE(s.Proportional);
  EXPECT_EQ(s.ClockPos, 257);
  EXPECT_EQ(uint8_t(s.ClockPos), 1);  // the saver keeps the low byte: top right
  EXPECT_TRUE(s.ShowClock);

  // Every monitor: any non-zero integer, hex too; anything else keeps the primary monitor only.
  const std::pair<const char*, bool> monitors[] = {{"1", true}, {"0", false}, {"0x2", true}, {"yes", false}, {"", false}};
  for (const auto& [text, want] : monitors) {
    test::WriteFile(dir.File("Forest.ini"), std::string("[Config]\r\nallmonitors=") + text + "\r\n");
    EXPECT_EQ(ReadUserSettings(dir.File("Forest.ini")).AllMonitors, want) << text;
  }

  // A music value that is no integer leaves the scene's choice; 0 switches the music off.
  const std::pair<const char*, std::optional<bool>> music[] = {{"yes", std::nullopt}, {"0", false}, {"-3", true}};
  for (const auto& [text, want] : music) {
    test::WriteFile(dir.File("Forest.ini"), std::string("[Config]\r\nMusic=") + text + "\r\n");
    EXPECT_EQ(ReadUserSettings(dir.File("Forest.ini")).Music, want) << text;
  }
}

TEST(SettingsFile, WritesKeysInOrderAndKeepsTheRest) {
  test::TempDir dir;
  std::string ini = dir.File("Forest.ini");
  TUserSettings s;
  s.Speed = 140;
  s.Stretch = false;
  s.Music = false;
  s.ClockPos = -1;
  s.ShowClock = true;
  s.AllMonitors = true;
  WriteUserSettings(ini, s);
  EXPECT_EQ(test::ReadFile(ini),
            "[Config]\r\nSpeed=140\r\nStretch=0\r\nProportional=0\r\nSound=1\r\nMusic=0\r\nClockPos=-1\r\n"
            "ShowClock=1\r\nAllMonitors=1\r\n");

  test::WriteFile(ini, "; my notes\r\n[Other]\r\nKeep=me\r\n\r\n[CONFIG]\r\nsound=0\r\nExtra=x\r\n\r\n[Last]\r\nA=1\r\n");
  WriteUserSettings(ini, s);
  EXPECT_EQ(test::ReadFile(ini),
            "; my notes\r\n[Other]\r\nKeep=me\r\n\r\n[CONFIG]\r\nSound=1\r\nExtra=x\r\nSpeed=140\r\nStretch=0\r\n"
            "Proportional=0\r\nMusic=0\r\nClockPos=-1\r\nShowClock=1\r\nAllMonitors=1\r\n\r\n[Last]\r\nA=1\r\n");
  TUserSettings back = ReadUserSettings(ini);
  EXPECT_EQ(back.Speed, 140);
  EXPECT_EQ(back.Music, std::optional(false));
  EXPECT_FALSE(back.Stretch);
  EXPECT_TRUE(back.Sound);
  EXPECT_EQ(back.ClockPos, -1);
  EXPECT_TRUE(back.AllMonitors);
}

TEST(SettingsFile, FailedWriteNamesTheFile) {
  test::TempDir dir;
  std::string ini = dir.File("missing-folder/Forest.ini");
  try {
    WriteUserSettings(ini, TUserSettings());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini);
  }
}

#ifndef _WIN32
// Other users' savers read the file of a shared scene: saving must not make it private.
TEST(SettingsFile, SavingKeepsTheFileReadableByOthers) {
  test::TempDir dir;
  const std::string ini = dir.File("Forest.ini");
  test::WriteFile(ini, "[Config]\r\nSpeed=50\r\n");
  ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
  WriteUserSettings(ini, TUserSettings());
  struct stat st{};
  ASSERT_EQ(::stat(ini.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(ReadUserSettings(ini).Speed, 100);
}
#endif

}  // namespace
}  // namespace lumi
