/*
 * Pins down how ini text is parsed, looked up, edited and written back, and how a comma-separated
 * line becomes a list of strings and returns to text. The ini tests fill a store from literal text
 * or by single writes, then read it through getters whose last argument is the fallback, or
 * compare its whole text. Lookups ignore letter case, while the text keeps the spelling it was
 * given. Nothing is read from disk and no store outlives its test.
 */
#include <gtest/gtest.h>

#include "platform/IniStore.hpp"
#include "platform/ResourceLimits.hpp"

using namespace lumi;

TEST(IniStore, ParsesWithTrimmingCommentsAndCaseInsensitiveNames) {
  TIniStore ini;
  // Lines may end in CRLF, LF or a lone CR. A key ahead of the first section creates no section of
  // its own, and a line without an equals sign is dropped. Spaces around names and values go,
  // those inside a value stay.
  ini.LoadFromText(
      "ignored=1\r\n"
      "  [Obj0]  \r\n"
      "; Motion=9\r\n"
      "  Motion  =  3  \r\n"
      "\r\n"
      "Filename = C:\\a b\\cat.gif\n"
      "novalue\r"
      "[obj1]\r\nObjType=IMG\r\n");
  EXPECT_EQ(ini.SectionCount(), 2u);
  EXPECT_EQ(ini.ReadInteger("OBJ0", "motion", 0), 3);
  EXPECT_EQ(ini.ReadString("obj0", "FILENAME", ""), "C:\\a b\\cat.gif");
  EXPECT_EQ(ini.ReadString("Obj1", "ObjType", ""), "IMG");
  EXPECT_FALSE(ini.Find("Obj0", "ignored").has_value());
  EXPECT_FALSE(ini.Find("Obj0", "novalue").has_value());
}

TEST(IniStore, LastOccurrenceOfKeyAndSectionWins) {
  TIniStore ini;
  ini.LoadFromText("[A]\r\nk=1\r\nK=2\r\nold=x\r\n[B]\r\nz=0\r\n[a]\r\nk=3\r\n");
  EXPECT_EQ(ini.ReadInteger("A", "k", 0), 3);
  // The earlier occurrence of the section is not read at all.
  EXPECT_EQ(ini.ReadString("A", "old", "def"), "def");
  // [A] and [a] count as one section; [B] is the other.
  EXPECT_EQ(ini.SectionCount(), 2u);
}

TEST(IniStore, RepeatedSectionsAndKeysKeepTheirPlaces) {
  // A repeated key keeps the place and spelling of its first occurrence with the last value; a
  // repeated section drops the earlier one and takes the place of its last occurrence.
  TIniStore ini;
  ini.LoadFromText("[A]\r\nk=1\r\nx=1\r\nK=2\r\n[B]\r\nz=0\r\n[a]\r\nk=3\r\nj=4\r\nK=5\r\n[C]\r\n[b]\r\nz=6\r\n");
  // [a] replaces [A], so x=1 is gone; its k goes from 3 to 5 without moving behind j. The second
  // [b] puts that section after [C].
  EXPECT_EQ(ini.Text(), "[a]\r\nk=5\r\nj=4\r\n\r\n[C]\r\n\r\n[b]\r\nz=6\r\n");
  // Lookups must still be right after the load dropped sections: A has to land in the surviving
  // [a], and NEW becomes the fourth section.
  ini.WriteString("A", "new", "7");
  ini.WriteString("NEW", "q", "8");
  EXPECT_EQ(ini.ReadString("a", "NEW", ""), "7");
  EXPECT_EQ(ini.ReadString("new", "Q", ""), "8");
  EXPECT_EQ(ini.SectionCount(), 4u);
}

TEST(IniStore, ManySectionsAndKeysLoadInOnePass) {
  // Tens of thousands of sections, each repeated, and one section of a hundred thousand keys,
  // each twice: the earlier occurrences are dropped or overwritten and every value is found.
  constexpr int kSections = 20000, kKeys = 100000;
  std::string text;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kSections; ++i)
      text += "[S" + std::to_string(i) + "]\r\nv=" + std::to_string(i * 10 + round) + "\r\n";
  text += "[Big]\r\n";
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kKeys; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i + round) + "\r\n";
  TIniStore ini;
  ini.LoadFromText(text);
  ASSERT_EQ(ini.SectionCount(), size_t(kSections + 1));
  // The second round wrote i * 10 + 1, so section 997 must read 9971; 9970 would be the dropped
  // occurrence.
  for (int i = 0; i < kSections; i += 997) EXPECT_EQ(ini.ReadInteger("s" + std::to_string(i), "V", -1), i * 10 + 1);
  // [Big] was appended last, and its second round only overwrites, so the entry count stays at
  // kKeys.
  ASSERT_EQ(ini.Sections.back().Entries.size(), size_t(kKeys));
  for (int i = 0; i < kKeys; i += 9973) EXPECT_EQ(ini.ReadInteger("BIG", "k" + std::to_string(i), -1), i + 1);
}

TEST(IniStore, OverlongLinesAreNotRead) {
  // With k= in front, the first makes a line of exactly the limit, which is still read. The second
  // is one byte over, both behind m= and between brackets. Line ends do not count.
  const std::string fits(limits::kMaxIniLineBytes - 2, 'a'), over(limits::kMaxIniLineBytes - 1, 'b');
  TIniStore ini;
  ini.LoadFromText("[S]\r\nk=" + fits + "\r\nm=" + over + "\r\nn=1\r\n[" + over + "]\r\nz=2");
  EXPECT_EQ(ini.ReadString("S", "k", ""), fits);
  EXPECT_FALSE(ini.Find("S", "m").has_value());
  EXPECT_EQ(ini.ReadInteger("S", "n", 0), 1);
  // The section line is dropped, so its key belongs to [S].
  EXPECT_EQ(ini.ReadInteger("S", "z", 0), 2);
  EXPECT_EQ(ini.SkippedLongLines(), 2u);
}

TEST(IniStore, AssignSectionCopiesOneSection) {
  TIniStore all;
  all.LoadFromText("[Obj0]\r\na=1\r\n[Obj1]\r\nb=2\r\n");
  TIniStore one;
  one.WriteString("Old", "x", "y");
  // Assigning replaces whatever the target held, so [Old] disappears, and the section keeps the
  // source's spelling, not that of the request.
  one.AssignSection(all, "OBJ1");
  EXPECT_EQ(one.Text(), "[Obj1]\r\nb=2\r\n");
  one.WriteString("obj1", "c", "3");
  EXPECT_EQ(one.ReadInteger("Obj1", "C", 0), 3);
  // A section the source lacks leaves the target empty, not as it was.
  one.AssignSection(all, "Obj9");
  EXPECT_EQ(one.SectionCount(), 0u);
}

TEST(IniStore, IntegersAndBooleans) {
  // The flag given to the store decides whether a 0x prefix is read: 0x1F is 31 with it and the
  // fallback 99 without. The whole value must be a number that fits 32 signed bits, so 12abc and
  // 2147483648 also give 99.
  struct Case {
    const char* value;
    bool hex;
    int32_t expected;
  } cases[] = {
      {"12", false, 12},         {"-7", false, -7},       {"+5", false, 5},      {"0x1F", false, 99},
      {"0x1F", true, 31},        {"0X1", true, 1},        {"yes", true, 99},     {"", false, 99},
      {"12abc", false, 99},      {"3.5", false, 99},      {"2147483647", false, 2147483647},
      {"2147483648", false, 99}, {"-2147483648", false, INT32_MIN},
  };
  for (const auto& c : cases) {
    TIniStore ini(c.hex);
    ini.LoadFromText(std::string("[S]\r\nv=") + c.value + "\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "v", 99), c.expected) << c.value << " hex=" << c.hex;
  }
  TIniStore ini(true);
  // Any nonzero number is true, negative ones included. The word yes is no number, so e is asked
  // with both fallbacks to show that each comes back.
  ini.LoadFromText("[S]\r\na=1\r\nb=0\r\nc=-4\r\nd=0x1\r\ne=yes\r\n");
  EXPECT_TRUE(ini.ReadBool("S", "a", false));
  EXPECT_FALSE(ini.ReadBool("S", "b", true));
  EXPECT_TRUE(ini.ReadBool("S", "c", false));
  EXPECT_TRUE(ini.ReadBool("S", "d", false));
  EXPECT_FALSE(ini.ReadBool("S", "e", false));
  EXPECT_TRUE(ini.ReadBool("S", "e", true));
}

TEST(IniStore, WritesInOrderAndRoundTrips) {
  TIniStore ini;
  ini.WriteString("Obj0", "Left", "10");
  ini.WriteBool("Obj0", "Scaled", true);
  ini.WriteInteger("Obj0", "Left", 11);  // replaced in place, order kept
  ini.WriteString("Config", "x", "y");
  // Sections are parted by an empty line, with none after the last.
  EXPECT_EQ(ini.Text(), "[Obj0]\r\nLeft=11\r\nScaled=1\r\n\r\n[Config]\r\nx=y\r\n");
  TIniStore back;
  back.LoadFromText(ini.Text());
  EXPECT_EQ(back.ReadInteger("obj0", "left", 0), 11);
  EXPECT_TRUE(back.ReadBool("OBJ0", "scaled", false));
}

TEST(CommaText, SplitsQuotedAndUnquotedItems) {
  // Outside quotes a space separates items just as a comma does, so a b gives two. Inside quotes
  // both are kept and a doubled quote stands for one. Neighbouring commas, or one at the end, give
  // an empty item.
  auto lines = SplitCommaText(
      "[BuildScr],\"Filename=C:\\My Scenes\\Forest.scr\",MusicFile=,Music=0,Sound=1,,"
      "\"Say \"\"hi\"\"\",a b,[BuildExe],");
  std::vector<std::string> expected = {"[BuildScr]", "Filename=C:\\My Scenes\\Forest.scr", "MusicFile=", "Music=0",
                                       "Sound=1",    "",  "Say \"hi\"", "a", "b", "[BuildExe]", ""};
  EXPECT_EQ(lines, expected);
}

TEST(CommaText, JoinQuotesWhatNeedsItAndRoundTrips) {
  std::vector<std::string> lines = {"[BuildScr]", "Filename=C:\\My Scenes\\x.scr", "q=\"", "a,b", "", "[BuildExe]"};
  std::string text = JoinCommaText(lines);
  // A space, comma or quote makes an item need quoting; an empty item is written as nothing
  // between its commas.
  EXPECT_EQ(text, "[BuildScr],\"Filename=C:\\My Scenes\\x.scr\",\"q=\"\"\",\"a,b\",,[BuildExe]");
  EXPECT_EQ(SplitCommaText(text), lines);
}
