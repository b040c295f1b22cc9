// The object text: keys, defaults, value rules, write order; and building the object list.
#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include "objects/ObjectTestSupport.hpp"
#include "objects/ObjectKeys.hpp"

namespace lumi::test {
namespace {

// Returns the keys of a text in the order the store holds them. Unless the text parses to exactly
// one section the result is empty, so a missing or extra section fails a comparison with a list of
// wanted keys instead of passing by chance.
std::vector<std::string> KeysOf(const std::string& text) {
  TIniStore ini;
  ini.LoadFromText(text);
  std::vector<std::string> keys;
  if (ini.Sections.size() == 1)
    for (const auto& e : ini.Sections[0].Entries) keys.push_back(e.Key);
  return keys;
}

// Pins the value each setting takes when its key is absent. These numbers decide how a short
// hand-written section plays, so changing a default changes such scenes without any change to
// their text.
TEST(AnimObjectText, SectionWithOnlyPictureKeysTakesTheDefaults) {
  TImgObject obj;
  obj.LoadFromText(Section(0, {"ObjType=IMG", "Filename=C:\\pics\\bird.jpg"}));
  EXPECT_EQ(obj.FileName, "C:\\pics\\bird.jpg");
  EXPECT_TRUE(obj.Settings.Scaled);
  EXPECT_EQ(obj.Settings.WidthSize, 100);
  EXPECT_EQ(obj.Settings.HeightSize, 100);
  EXPECT_EQ(obj.Settings.Speed, 10);
  EXPECT_EQ(obj.Settings.PosLeftType, TPositionType::AsRead);
  EXPECT_EQ(obj.Settings.PosTopType, TPositionType::AsRead);
  EXPECT_EQ(obj.Settings.PosLeft, 100);
  EXPECT_EQ(obj.Settings.PosTop, 100);
  EXPECT_EQ(obj.Settings.ObjFacing, TObjectFacing::Right);
  EXPECT_EQ(obj.Settings.Opacity, 10);
  EXPECT_EQ(obj.Settings.DisplaySec, 0);
  EXPECT_EQ(obj.Settings.DisplayDurationType, TDisplayDuration::Forever);
  EXPECT_EQ(obj.Settings.DisplayDurationSec, 60);
  EXPECT_EQ(obj.Settings.DisplayDurationCycle, 10);
  EXPECT_EQ(obj.Settings.Motion, TMotion::Stay);
  EXPECT_EQ(obj.Settings.MotionSpeed, 10);
  EXPECT_EQ(obj.Settings.MotionAreaType, TMotionArea::WholeScene);
  EXPECT_FALSE(obj.Settings.DirFlip);
  EXPECT_TRUE(obj.Settings.Redisplay);
  EXPECT_EQ(obj.Settings.RedisplayDelay, 30);
  EXPECT_EQ(obj.Settings.RedisplayTimes, 0);
  EXPECT_TRUE(obj.Settings.ResetPos);
  EXPECT_TRUE(obj.Settings.RestrictArea);
  // A missing OffScreenOpt key means all four sides, which is not the same as the key present with
  // an empty value: that gives no side at all.
  EXPECT_EQ(obj.Settings.OffScreenSides, osTop | osBottom | osLeft | osRight);
  EXPECT_EQ(obj.Settings.AppearEffect, TObjectEffect::NoEffect);
  EXPECT_EQ(obj.Settings.AppearEffectDur, 2);
  EXPECT_EQ(obj.Settings.DisappearEffect, TObjectEffect::NoEffect);
  EXPECT_EQ(obj.Settings.DisappearEffectDur, 2);
  EXPECT_TRUE(obj.Transparent);
  // The type default depends on the file name: bird.jpg does not end in .png, so it gets 1. A GIF
  // object starts from 0 instead, as checked further down.
  EXPECT_EQ(obj.TransparentType, 1);
  EXPECT_EQ(obj.TransparentColor, 0);

  TGifObject gif;
  gif.LoadFromText(Section(0, {"ObjType=GIF", "Filename=a.gif"}));
  EXPECT_EQ(gif.AnimSpeed, 10);
  EXPECT_EQ(gif.TransparentType, 0);
  EXPECT_FALSE(gif.RefreshFrame);
  EXPECT_TRUE(gif.Transparent);
}

TEST(AnimObjectText, TransparentTypeDefaultFollowsThePngExtension) {
  // The extension is compared without regard to case and needs its dot: "X.PnG" counts as PNG and
  // gives 0, while a file named just "png" has no extension and gives 1, as does an empty name.
  const std::pair<const char*, int> cases[] = {{"x.png", 0}, {"D:\\a\\X.PnG", 0}, {"x.jpg", 1}, {"png", 1}, {"", 1}};
  for (auto [name, type] : cases) {
    TImgObject obj;
    obj.LoadFromText(Section(0, {"ObjType=IMG", std::string("Filename=") + name}));
    EXPECT_EQ(obj.TransparentType, type) << name;
  }
}

TEST(AnimObjectText, OffScreenOptCountsCapitalLettersOnly) {
  struct Case {
    const char* Line;
    TOffScreenSides Sides;
  };
  // A null Line stands for a section without the key; 15 is all four side bits together. In "RxT"
  // the x is skipped and the order of letters does not matter. In "RRLB" the second R sets a bit
  // already set, so the sides must be combined with OR; adding them would count the right side
  // twice.
  const Case cases[] = {{nullptr, 15}, {"OffScreenOpt=", 0}, {"OffScreenOpt=tblr", 0},
                        {"OffScreenOpt=RxT", osTop | osRight}, {"OffScreenOpt=BL", osBottom | osLeft},
                        {"OffScreenOpt=RRLB", osBottom | osLeft | osRight}};
  for (const auto& c : cases) {
    TAnimObject obj;
    // The null test must come before the string is built, because a std::string must not be
    // constructed from a null pointer. The message in the check below needs the same test.
    obj.LoadFromText(Section(0, c.Line ? std::vector<std::string>{c.Line} : std::vector<std::string>{}));
    EXPECT_EQ(obj.Settings.OffScreenSides, c.Sides) << (c.Line ? c.Line : "(missing)");
  }
  // Letters are written in the fixed order T, B, L, R, whatever order the sides were given in, so
  // equal sets of sides give equal text.
  EXPECT_EQ(OffScreenSidesToText(osRight | osTop | osLeft), "TLR");
  EXPECT_EQ(OffScreenSidesToText(0), "");
}

TEST(AnimObjectText, ValueRules) {
  TImgObject obj;
  // Byte-sized values keep only their low 8 bits: 258 - 256 = 2 is Bounce, -1 becomes 255, 256
  // becomes 0, which is Left, and 514 - 2 * 256 = 2. PosLeft is a full integer, so it stays
  // negative, and the blanks around it are dropped.
  obj.LoadFromText(Section(0, {"ObjType=IMG", "Scaled=0", "Motion=258", "InitialDir=-1", "ObjFacing=256",
                               "TransparentType=514", "Opacity=x7", "DirFlip=5", "Redisplay=0", "motionspeed=3",
                               "MotionSpeed=4", "PosLeft= -20 "}));
  // Scaled=0 in the text has no effect: the setting reads as true, and a saved object writes
  // Scaled=1.
  EXPECT_TRUE(obj.Settings.Scaled);               // forced
  EXPECT_EQ(obj.Settings.Motion, TMotion::Bounce);  // low 8 bits
  EXPECT_EQ(FileNumber(obj.Settings.InitialDir), 255);
  EXPECT_EQ(obj.Settings.ObjFacing, TObjectFacing::Left);
  EXPECT_EQ(obj.TransparentType, 2);
  EXPECT_EQ(obj.Settings.Opacity, 10);            // malformed -> default
  EXPECT_TRUE(obj.Settings.DirFlip);              // any non-zero
  EXPECT_FALSE(obj.Settings.Redisplay);
  EXPECT_EQ(obj.Settings.MotionSpeed, 4);         // last occurrence, any case
  EXPECT_EQ(obj.Settings.PosLeft, -20);
}

// Index selects the section, so it has to be set before LoadFromText. Both sections carry a
// Motion, and only the 5 of [Obj1] may arrive; a 3 would mean that the first section was taken.
TEST(AnimObjectText, ReadsOnlyItsOwnSection) {
  const std::string text = Section(0, {"ObjType=IMG", "Motion=3"}) + Section(1, {"ObjType=IMG", "Motion=5"});
  TImgObject obj;
  obj.Index = 1;
  obj.LoadFromText(text);
  EXPECT_EQ(obj.Settings.Motion, TMotion::WrapHorizontal);
}

TEST(AnimObjectText, SaveToTextWritesKeysInOrder) {
  TImgObject img;
  img.Index = 3;
  img.LoadFromText(Section(3, {"ObjType=IMG", "Filename=a.png"}));
  const std::string text = img.SaveToText();
  // rfind with position 0 can match only at the very start, so this is a "starts with" test: the
  // header carries the object's Index and nothing precedes it.
  EXPECT_EQ(text.rfind("[Obj3]\r\n", 0), 0u);
  // The spellings are compared exactly, including odd capitals such as "DIsplayDurationCycle" and
  // "MoveAreaRectleft". Tidying one here or in the writer changes the saved text.
  const std::vector<std::string> common = {
      "Left", "Top", "Width", "Height", "Scaled", "MoveAreaRectleft", "MoveAreaRecttop", "MoveAreaRectright",
      "MoveAreaRectbottom", "WidthSize", "HeightSize", "Speed", "InitialPos", "InitialDir", "PosLeftType",
      "PosTopType", "PosLeft", "PosTop", "ObjFacing", "Opacity", "DisplaySec", "DisplayDurationType",
      "DisplayDurationSec", "DIsplayDurationCycle", "Motion", "MotionSpeed", "MotionAreaType", "DirFlip",
      "Redisplay", "RedisplayDelay", "RedisplayTimes", "ResetPos", "RestrictArea", "OffScreenOpt", "AppearEffect",
      "AppearEffectDur", "DisappearEffect", "DisappearEffectDur"};
  std::vector<std::string> want = common;
  for (const char* k : {"ObjType", "Filename", "Transparent", "TransparentType", "TransparentColor"}) want.push_back(k);
  EXPECT_EQ(KeysOf(text), want);
  EXPECT_NE(text.find("OffScreenOpt=TBLR\r\n"), std::string::npos);
  EXPECT_NE(text.find("Scaled=1\r\n"), std::string::npos);

  TGifObject gif;
  gif.LoadFromText(Section(0, {"ObjType=GIF"}));
  // Both types write the common keys first and their own after them. For a GIF, AnimSpeed goes
  // between Filename and Transparent, and RefreshFrame comes last.
  want = common;
  for (const char* k : {"ObjType", "Filename", "AnimSpeed", "Transparent", "TransparentType", "TransparentColor",
                        "RefreshFrame"})
    want.push_back(k);
  EXPECT_EQ(KeysOf(gif.SaveToText()), want);
}

TEST(AnimObjectText, KeyTablesGiveTheWriteOrderAndTheKinds) {
  // The keys the authoring copy walks are the keys the objects write, in the same order.
  TImgObject img;
  TGifObject gif;
  const std::pair<const char*, TAnimObject*> types[] = {{"IMG", &img}, {"GIF", &gif}};
  for (auto [type, obj] : types) {
    std::vector<std::string> keys;
    std::map<std::string, TKeyKind> kinds;
    // The callback fills two views of one walk: the vector keeps the order for the comparison with
    // SaveToText, the map gives each key's kind by name.
    EXPECT_TRUE(ForEachObjectKey(type, [&](const char* key, TKeyKind kind) {
      keys.push_back(key);
      kinds[key] = kind;
    }));
    EXPECT_EQ(keys, KeysOf(obj->SaveToText())) << type;
    const std::pair<const char*, TKeyKind> expected[] = {
        {"Left", TKeyKind::Integer},        {"MoveAreaRectbottom", TKeyKind::Integer},
        {"DirFlip", TKeyKind::Flag},        {"Motion", TKeyKind::Byte},
        {"OffScreenOpt", TKeyKind::Sides},  {"ObjType", TKeyKind::Text},
        {"Filename", TKeyKind::File},       {"TransparentType", TKeyKind::Byte},
        {"TransparentColor", TKeyKind::Integer}};
    for (auto [key, kind] : expected) EXPECT_EQ(kinds[key], kind) << type << " " << key;
  }
  // For a type that is not exactly "IMG" or "GIF" the walk must return false and must not call
  // back even once; any call is reported as a failure with its key.
  for (const char* type : {"gif", "Img", "JPG", ""})
    EXPECT_FALSE(ForEachObjectKey(type, [&](const char* key, TKeyKind) { ADD_FAILURE() << type << ": " << key; }));
}

// Each value here fits in a byte, so the low 8 bits rule leaves it whole, and what is tested is
// only that an unnamed number survives loading and saving.
TEST(AnimObjectText, CodedValuesKeepTheNumberRead) {
  // Numbers without a name of their own act as their fall-back but are written back as read.
  const std::string lines[] = {"Motion=200", "InitialDir=9", "PosLeftType=77", "PosTopType=6", "ObjFacing=2",
                               "DisplayDurationType=3", "MotionAreaType=7", "AppearEffect=5", "DisappearEffect=44",
                               "TransparentType=3"};
  std::vector<std::string> section = {"ObjType=IMG"};
  section.insert(section.end(), std::begin(lines), std::end(lines));
  TImgObject obj;
  obj.LoadFromText(Section(0, section));
  EXPECT_EQ(FileNumber(obj.Settings.Motion), 200);
  EXPECT_EQ(FileNumber(obj.Settings.MotionAreaType), 7);
  const std::string saved = obj.SaveToText();
  // The line ends on both sides make this a whole-line match: "ObjFacing=2" cannot be found inside
  // "ObjFacing=25", nor "Motion=200" at the tail of a longer key. The leading one is always there
  // to find, since the section header comes first.
  for (const std::string& line : lines) EXPECT_NE(saved.find("\r\n" + line + "\r\n"), std::string::npos) << line;
}

using AnimObjectTextPlay = SimClockTest;

TEST_F(AnimObjectTextPlay, PlayingLeavesTheSettingsAsRead) {
  // Prepare picks the start point and the motion speed without touching what the text said, so
  // the text written after playing keeps the author's values; "Left" and "Top" follow the object.
  TAnimObject obj;
  obj.LoadFromText(Section(0, {"PosLeftType=1", "PosLeft=7", "PosTop=40", "Speed=3",
                               "MotionSpeed=20", "Motion=3"}));
  // A plain TAnimObject is given no picture here, so its size is set by hand. That has to happen
  // before the start, because the start point is worked out from it: 10 / 2 = 5 is the StartX
  // expected below.
  obj.PicWidth = obj.PicHeight = 10;
  // The frame, 400 x 200, is twice the scene, 200 x 100, in both directions, so scene and screen
  // positions differ and cannot be mixed up unnoticed.
  StartManual(obj, Random, SimClock.TickCount(), 200, 100, 400, 200);
  SimClock.Advance(5);
  obj.Tick(SimClock.TickCount());
  EXPECT_EQ(Probe(obj).StartX(), 5);  // the area's left edge: half the picture in from the scene's
  // The speed in use is kept apart from Settings.Speed, which still holds the 3 from the text
  // after playing.
  EXPECT_EQ(Probe(obj).Speed(), 200);
  EXPECT_EQ(obj.Settings.PosLeft, 7);
  EXPECT_EQ(obj.Settings.Speed, 3);
  const std::string saved = obj.SaveToText();
  EXPECT_NE(saved.find("\r\nPosLeft=7\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nSpeed=3\r\n"), std::string::npos);
  // Left is taken from the object because the tick may have moved it. Top is fixed: PosTop 40 less
  // half the picture, 5, is 35 in the scene, and doubled for the frame that is 70.
  EXPECT_EQ(saved.rfind("[Obj0]\r\nLeft=" + std::to_string(obj.ScreenLeft()) + "\r\nTop=70\r\n", 0), 0u);
}

// The values mostly differ from the defaults, for example AnimSpeed=14 against 10, so a key lost
// on the way shows up as a default.
TEST(AnimObjectText, RoundTripKeepsEverySetting) {
  const std::string original = Section(
      0, {"ObjType=GIF", "Filename=D:\\x\\bird.gif", "AnimSpeed=14", "Transparent=0", "TransparentType=2",
          "TransparentColor=-5", "RefreshFrame=1", "Width=33", "Height=44", "MoveAreaRectleft=1",
          "MoveAreaRecttop=2", "MoveAreaRectright=300", "MoveAreaRectbottom=400", "WidthSize=80", "HeightSize=120",
          "InitialDir=6", "PosLeftType=3", "PosTopType=4", "PosLeft=7", "PosTop=8", "ObjFacing=0", "Opacity=6",
          "DisplaySec=9", "DisplayDurationType=1", "DisplayDurationSec=11", "DIsplayDurationCycle=12", "Motion=7",
          "MotionSpeed=13", "MotionAreaType=1", "DirFlip=1", "Redisplay=0", "RedisplayDelay=14",
          "RedisplayTimes=15", "ResetPos=0", "RestrictArea=0", "OffScreenOpt=LT", "AppearEffect=1",
          "AppearEffectDur=16", "DisappearEffect=1", "DisappearEffectDur=17"});
  TGifObject a;
  a.LoadFromText(original);
  const std::string saved = a.SaveToText();
  TGifObject b;
  b.LoadFromText(saved);
  // Equal texts alone prove too little: a key ignored on loading would give its default both
  // times. The checks below therefore compare with values from the original text.
  EXPECT_EQ(b.SaveToText(), saved);
  EXPECT_EQ(b.FileName, "D:\\x\\bird.gif");
  EXPECT_EQ(b.AnimSpeed, 14);
  EXPECT_FALSE(b.Transparent);
  EXPECT_EQ(b.TransparentColor, -5);
  EXPECT_TRUE(b.RefreshFrame);
  EXPECT_EQ(b.Settings.MoveAreaRect, (TRect{1, 2, 300, 400}));
  EXPECT_EQ(b.Settings.OffScreenSides, osTop | osLeft);
  EXPECT_NE(saved.find("OffScreenOpt=TL\r\n"), std::string::npos);
  EXPECT_EQ(b.Settings.Motion, TMotion::Circle);
  EXPECT_EQ(b.Settings.DisappearEffectDur, 17);
  // The original has no Speed line, so the first object takes the default 10, writes it out, and
  // the second reads that line.
  EXPECT_EQ(b.Settings.Speed, 10);  // read back; the next ResetMotion replaces it
}

TEST(AnimObjectsList, BuildsOneObjectPerTypedSection) {
  TAnimObjects list;
  list.LoadFromText(Section(0, {"ObjType=GIF", "Filename=a.gif"}) + Section(1, {"ObjType=IMG", "Filename=b.png"}) +
                    Section(2, {"ObjType=GIF", "Filename=c.gif"}));
  ASSERT_EQ(list.Items.size(), 3u);
  const char* names[] = {"a.gif", "b.png", "c.gif"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.Items[size_t(i)]->Index, i);
    // Both picture types derive from TAnimImgObject, so this cast reaches FileName for either one;
    // the casts after the loop tell the two types apart.
    auto* pic = dynamic_cast<TAnimImgObject*>(list.Items[size_t(i)].get());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->FileName, names[i]);
  }
  EXPECT_NE(dynamic_cast<TGifObject*>(list.Items[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TImgObject*>(list.Items[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<TGifObject*>(list.Items[2].get()), nullptr);
}

TEST(AnimObjectsList, EachObjectKeepsOnlyItsOwnSection) {
  TAnimObjects list;
  list.LoadFromText(Section(0, {"ObjType=GIF", "Filename=a.gif", "Speed=3"}) + "[Scene]\r\nA=1\r\n" +
                    Section(1, {"ObjType=IMG", "Filename=b.png", "Speed=4"}));
  ASSERT_EQ(list.Items.size(), 2u);
  // The kept text is the header plus the object's own lines. The [Scene] section between the two
  // objects must not end up in either.
  EXPECT_EQ(Probe(*list.Items[0]).IniText(), Section(0, {"ObjType=GIF", "Filename=a.gif", "Speed=3"}));
  EXPECT_EQ(Probe(*list.Items[1]).IniText(), Section(1, {"ObjType=IMG", "Filename=b.png", "Speed=4"}));
  EXPECT_EQ(list.Items[1]->Settings.Speed, 4);
}

TEST(AnimObjectsList, ObjectCountAndLineLengthAreLimited) {
  auto objects = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += Section(i, {"ObjType=IMG", "Filename=p" + std::to_string(i) + ".png"});
    return text;
  };
  TAnimObjects list;
  // Exactly kMaxObjects is still accepted; the limit is broken only by one more, as the first case
  // below shows.
  list.LoadFromText(objects(limits::kMaxObjects));
  ASSERT_EQ(int32_t(list.Items.size()), limits::kMaxObjects);
  EXPECT_EQ(dynamic_cast<TAnimImgObject&>(*list.Items.back()).FileName,
            "p" + std::to_string(limits::kMaxObjects - 1) + ".png");
  const struct {
    std::string text;
    const char* limit;
  } over[] = {
      {objects(limits::kMaxObjects + 1), "objects"},
      {Section(0, {"ObjType=IMG", "Filename=" + std::string(limits::kMaxIniLineBytes, 'x')}), "bytes a line"},
  };
  for (const auto& c : over) {
    try {
      // The list still holds the kMaxObjects items loaded above when the first case throws, so the
      // checks after the catch show that a failed load leaves the list empty, not with its former
      // objects.
      list.LoadFromText(c.text);
      ADD_FAILURE() << c.limit << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("over the limit"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.limit), std::string::npos) << e.what();
    }
    EXPECT_EQ(list.Items.size(), 0u) << c.limit;
    EXPECT_TRUE(list.Items.empty()) << c.limit;
  }
}

TEST(AnimObjectsList, TypeMustMatchExactly) {
  for (const char* type : {"gif", "Img", "GIF ", "JPG", ""}) {
    TAnimObjects list;
    list.LoadFromText(Section(0, {std::string("ObjType=") + type}));
    // The name is wrapped in std::string because == on two char pointers would compare addresses,
    // not characters.
    EXPECT_EQ(int32_t(list.Items.size()), std::string(type) == "GIF " ? 1 : 0) << type;  // values are trimmed
  }
  TAnimObjects empty;
  empty.LoadFromText("");
  EXPECT_EQ(empty.Items.size(), 0u);
}

TEST(AnimObjectsList, SectionNumbersRunOverAllSections) {
  // Three sections, so Obj0..Obj2 are looked at; Obj5 is beyond the count and never read.
  TAnimObjects list;
  list.LoadFromText("[Scene]\r\nA=1\r\n" + Section(1, {"ObjType=IMG"}) + Section(5, {"ObjType=IMG"}));
  EXPECT_EQ(list.Items.size(), 1u);
  // With a single section only Obj0 is looked up, so the same [Obj1] that was found among three
  // sections is now passed over, and the object from the previous load is gone too.
  list.LoadFromText(Section(1, {"ObjType=IMG"}));
  EXPECT_EQ(list.Items.size(), 0u);
}

TEST(AnimObjectsList, ReloadReplacesObjects) {
  TAnimObjects list;
  list.LoadFromText(Section(0, {"ObjType=IMG"}) + Section(1, {"ObjType=IMG"}));
  EXPECT_EQ(list.Items.size(), 2u);
  list.LoadFromText(Section(0, {"ObjType=GIF"}));
  // Stops the test on a wrong size, since the next line reads the first item. Two objects were
  // loaded before, so a load that appended would give three.
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Items[0]->ObjType(), "GIF");
  list.Clear();
  EXPECT_EQ(list.Items.size(), 0u);
  EXPECT_TRUE(list.Items.empty());
}

}  // namespace
}  // namespace lumi::test
