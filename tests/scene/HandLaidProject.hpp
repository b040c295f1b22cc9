#pragma once
// The 13,494-byte reference project, laid out field by field by hand (not with ProjectWriter),
// so that the writer and the reader cannot agree on a mistake. Offsets of every field are kept
// so tests can cut the file at exact points.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codecs/PictureEncoding.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi::test {

struct THandLaidProject {
  std::string Bytes;
  size_t EndOfWeather = 0;      // the body ends here
  size_t StartOfSlots = 0;      // == EndOfWeather
  size_t StartOfObjects = 0;    // count of the objects text
  size_t StartOfBuild = 0;      // count of the build settings
  size_t StartOfFurther = 0;    // further wave count
  std::string ObjectsText;      // 3,787 bytes, five sections
  std::string BuildSettings;    // 177 bytes
  TBitmap32 Background;         // what the JPEG was made from (721 x 495, one colour)
};

inline void PutInt(std::string& s, int32_t v) {
  for (int i = 0; i < 4; ++i) s += char(uint32_t(v) >> (8 * i) & 0xFF);
}

// A JPEG of exactly `size` bytes: the encoded picture with its JFIF segment replaced by a comment
// segment of the right length.
inline std::string JpegOfSize(const TBitmap32& bmp, size_t size) {
  std::vector<uint8_t> jpg = EncodeJpeg(bmp, 50);
  size_t rest = 2;  // behind SOI
  if (jpg.size() > 4 && jpg[2] == 0xFF && jpg[3] == 0xE0) rest = 4 + (size_t(jpg[4]) << 8 | jpg[5]);
  if (jpg.size() - rest + 2 + 4 > size) throw std::runtime_error("picture too large for the fixture");
  size_t pad = size - (jpg.size() - rest + 2);  // comment segment: FF FE, length (2 + data), data
  std::string out(jpg.begin(), jpg.begin() + 2);  // SOI
  out += "\xFF\xFE";
  out += char((pad - 2) >> 8);
  out += char((pad - 2) & 0xFF);
  out += std::string(pad - 4, 'c');
  out.append(jpg.begin() + long(rest), jpg.end());
  return out;
}

// Four default wave records: 6, 17, 15, 1, flags 0 1 1 0, 360, 0, 0 0 0 0.
inline void PutDefaultWave(std::string& s) {
  PutInt(s, 6);
  PutInt(s, 17);
  PutInt(s, 15);
  PutInt(s, 1);
  s += std::string("\x00\x01\x01\x00", 4);
  PutInt(s, 360);
  PutInt(s, 0);
  s += std::string(4, '\0');
}

inline THandLaidProject MakeHandLaidProject() {
  THandLaidProject p;
  std::string& s = p.Bytes;
  s += "ZR060697";
  PutInt(s, 8);
  s += "Lakeside";
  PutInt(s, 0);  // empty description
  PutInt(s, 707);
  s += std::string(707, '\xAB');  // preview: never decoded
  PutInt(s, 4);
  for (int i = 0; i < 4; ++i) PutDefaultWave(s);
  PutInt(s, 3);
  PutInt(s, 721);
  PutInt(s, 495);
  PutInt(s, 3568950);
  p.Background.SetSize(721, 495, 0xFF336699);
  std::string jpg = JpegOfSize(p.Background, 6331);
  PutInt(s, 6331);
  s += jpg;
  PutInt(s, 0);  // empty sound name
  for (int32_t v : {0, 1, 0, 0, 0, 0}) PutInt(s, v);
  p.EndOfWeather = p.StartOfSlots = s.size();
  s += std::string(8 * 268, '\0');

  std::string objects;
  const char* types[5] = {"GIF", "IMG", "GIF", "IMG", "GIF"};
  const char* files[5] = {"E:\\p\\duck.gif", "E:\\p\\boat.png", "E:\\p\\gull.gif", "E:\\p\\tree.jpg", "E:\\p\\fish.gif"};
  for (int i = 0; i < 5; ++i) {
    objects += "[Obj" + std::to_string(i) + "]\r\n";
    objects += "Left=10\r\nTop=20\r\nWidth=0\r\nHeight=0\r\nScaled=1\r\n";
    objects += "MoveAreaRectleft=0\r\nMoveAreaRecttop=0\r\nMoveAreaRectright=721\r\nMoveAreaRectbottom=495\r\n";
    objects += "WidthSize=100\r\nHeightSize=100\r\nSpeed=10\r\nInitialPos=0\r\nInitialDir=1\r\n";
    objects += "PosLeftType=0\r\nPosTopType=0\r\nPosLeft=" + std::to_string(100 + 50 * i) + "\r\nPosTop=200\r\n";
    objects += "ObjFacing=1\r\nOpacity=10\r\nDisplaySec=0\r\nDisplayDurationType=0\r\nDisplayDurationSec=60\r\n";
    objects += "DIsplayDurationCycle=10\r\nMotion=" + std::to_string(i) + "\r\nMotionSpeed=10\r\nMotionAreaType=0\r\n";
    objects += "DirFlip=1\r\nRedisplay=1\r\nRedisplayDelay=30\r\nRedisplayTimes=0\r\nResetPos=1\r\nRestrictArea=1\r\n";
    objects += "OffScreenOpt=TBLR\r\nAppearEffect=1\r\nAppearEffectDur=2\r\nDisappearEffect=0\r\nDisappearEffectDur=2\r\n";
    objects += std::string("ObjType=") + types[i] + "\r\nFilename=" + files[i] + "\r\n";
    objects += "Transparent=1\r\nTransparentType=0\r\nTransparentColor=0\r\n";
    if (types[i][0] == 'G') objects += "AnimSpeed=10\r\nRefreshFrame=0\r\n";
    objects += "\r\n";
  }
  if (objects.size() + 3 > 3787) throw std::runtime_error("fixture objects text too long");
  objects += ";" + std::string(3787 - objects.size() - 3, 'x') + "\r\n";  // a comment line fills it up
  p.ObjectsText = objects;
  p.StartOfObjects = s.size();
  PutInt(s, 3787);
  s += p.ObjectsText;

  std::string build =
      "[BuildScr],Filename=C:\\Out\\Lakeside.scr,MusicFile=,Music=0,Sound=1,,"
      "[BuildExe],\"Filename=C:\\My Scenes\\Lakeside.exe\",MusicFile=D:\\m\\tune.mp3,Music=1,Sound=0,";
  build += std::string(177 - build.size(), ',');  // empty lines fill it up
  p.BuildSettings = build;
  p.StartOfBuild = s.size();
  PutInt(s, 177);
  s += p.BuildSettings;
  p.StartOfFurther = s.size();
  PutInt(s, 4);
  for (int i = 0; i < 4; ++i) PutDefaultWave(s);
  return p;
}

}  // namespace lumi::test
