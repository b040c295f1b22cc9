// fuzz_seeds DIR: writes the seed corpus of every harness into DIR/<harness>/ with the project's
// own writers: the demo scene (its description, gull, boat, sounds and a small copy of its
// landscape), projects and containers built from it, and small pictures of every kind the
// decoders read.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzPictures.hpp"
#include "demo/DemoLandscape.hpp"
#include "demo/DemoScene.hpp"
#include "demo/DemoSounds.hpp"
#include "demo/DemoSprites.hpp"
#include "platform/Drawing.hpp"
#include "platform/IniStore.hpp"
#include "platform/os/Files.hpp"
#include "platform/codecs/PictureEncoding.hpp"
#include "scene/ContainerWriter.hpp"
#include "scene/ProjectWriter.hpp"

namespace {

using namespace lumi;
using TBytes = std::vector<uint8_t>;

std::string Root;

void Seed(const std::string& harness, const std::string& name, const TBytes& bytes) {
  const std::string dir = Root + harness + "/";
  std::filesystem::create_directories(dir);
  if (bytes.empty() || !WriteFileBytes(dir + name, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s%s\n", dir.c_str(), name.c_str());
    std::exit(1);
  }
}

TBytes Text(const std::string& s) { return TBytes(s.begin(), s.end()); }

// Objects placed inside a 64 x 36 scene: a keyed JPEG, a PNG with its alpha, a BMP and the gull.
const char kSmallObjects[] =
    "[Obj0]\r\nObjType=IMG\r\nFilename=sun.jpg\r\nLeft=4\r\nTop=3\r\nTransparent=1\r\nTransparentType=2\r\n"
    "TransparentColor=0\r\nMotion=0\r\nOpacity=8\r\nAppearEffect=1\r\nAppearEffectDur=1\r\n"
    "[Obj1]\r\nObjType=IMG\r\nFilename=boat.png\r\nLeft=20\r\nTop=20\r\nTransparent=1\r\nTransparentType=0\r\n"
    "Motion=1\r\nSpeed=3\r\nMotionSpeed=2\r\nScaled=1\r\nWidth=16\r\nHeight=10\r\nOffScreenOpt=LR\r\n"
    "[Obj2]\r\nObjType=IMG\r\nFilename=stone.bmp\r\nLeft=40\r\nTop=25\r\nObjFacing=1\r\nDirFlip=1\r\n"
    "[Obj3]\r\nObjType=GIF\r\nFilename=bird.gif\r\nLeft=30\r\nTop=2\r\nAnimSpeed=15\r\nTransparent=1\r\n"
    "TransparentType=1\r\nRefreshFrame=1\r\nMotion=2\r\nRedisplay=1\r\nRedisplayDelay=1\r\n";

TWaveParam Wave(int32_t amplitude, int32_t frequency, int32_t speed, int32_t type, bool sway, bool ripple,
                bool perspective, int32_t jitter, bool reflection) {
  TWaveParam w = TWaveParam::Defaults();
  w.Amplitude = amplitude, w.Frequency = frequency, w.WaveSpeed = speed, w.WaveType = type;
  w.Sway = sway, w.Ripple = ripple, w.Perspective = perspective, w.Cycle = 360, w.Jitter = jitter;
  w.Reflection = reflection;
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  Root = argv[1];
  if (Root.back() != '/') Root += '/';

  TTempFolder demoFolder("lumifuzz-demo");
  std::string error;
  const std::vector<std::string> demoFiles = demo::WriteDemoScene(demoFolder.Folder, &error);
  if (demoFiles.empty()) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
    return 1;
  }
  demoFolder.Files = demoFiles;
  auto demoFile = [&](const char* name) { return *ReadFileBytes(demoFolder.Folder + name); };
  const TBytes bird = demoFile("bird.gif"), boat = demoFile("boat.png"), preview = demoFile("preview.jpg");
  const TBytes chime = demoFile("chime.wav");
  const std::string sceneText = demo::SceneDescription();

  // Pictures.
  const TBitmap32 small = fuzz::Gradient(12, 9);
  const TBytes sunJpg = EncodeJpeg(small, 75), stoneBmp = fuzz::WriteBmp(fuzz::Gradient(7, 5), 24);
  Seed("picture", "preview.jpg", preview);
  Seed("picture", "small.jpg", sunJpg);
  Seed("picture", "boat.png", boat);
  Seed("picture", "small.png", EncodePng(small, false));
  Seed("picture", "small-alpha.png", EncodePng(small, true));
  Seed("picture", "small-24.bmp", stoneBmp);
  Seed("picture", "small-32.bmp", fuzz::WriteBmp(small, 32));
  Seed("picture", "small-8.bmp", fuzz::WriteBmp(small, 8));

  // GIFs: the gull, and frames that move, restore and use tables of their own.
  Seed("gif", "bird.gif", bird);
  TGifData gif;
  gif.Width = 8, gif.Height = 6, gif.LoopCount = 2, gif.BackgroundIndex = 1;
  gif.GlobalColors = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < 4; ++i) {
    TGifFrame f;
    f.Left = i, f.Top = i / 2, f.Width = 8 - i, f.Height = 6 - i;
    f.Indices.assign(size_t(f.Width * f.Height), uint8_t(i));
    f.HasControl = i != 3;
    f.SetDisposal(i);
    f.SetTransparentFlag(i == 1);
    f.TransparentIndex = 1;
    f.Delay = uint16_t(i * 5);
    if (i == 2) f.LocalColors = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    gif.Frames.push_back(f);
  }
  Seed("gif", "frames.gif", EncodeGif(gif));
  gif.LoopCount = -1;
  gif.Frames.resize(1);
  Seed("gif", "single.gif", EncodeGif(gif));

  // INI texts: the demo's description, a container header and a settings file with hex values.
  Seed("ini", "scene.ini", Text(sceneText));
  Seed("ini", "objects.ini", Text(kSmallObjects));
  Seed("ini", "header.ini",
       Text(HeaderIniText({{"Project.zrp", {}}, {"music.wav", {}}}, TContainerHeader{true, "music.wav", 60, 80, true})));
  Seed("ini", "settings.ini", Text("; settings\r\n[Settings]\r\nSpeed=0x0A\r\nClock=1\r\n\r\n[Paths]\r\nLast=C:\\a b\\c.scr\r\n"));
  Seed("ini", "comma.txt", Text(JoinCommaText({"[BuildScr]", "Filename=Forest Lake.scr", "Music=1", "Say \"hi\",x"})));

  // Region maps: the demo's lakes at a small size, and a map without water.
  const demo::TLandscape land;
  TBitmap32 regions;
  StretchNearest(regions, 64, 36, land.PaintRegionMap());
  auto runBytes = [](const std::vector<int32_t>& runs) {
    TBytes b(runs.size() * 4);
    for (size_t i = 0; i < runs.size(); ++i) WriteLE32(b.data() + i * 4, runs[i]);
    return b;
  };
  Seed("runmap", "regions", runBytes(EncodeRunMap(regions)));
  Seed("runmap", "empty", runBytes(EmptyRunMap(5, 3)));

  // Projects, each also a scene: the demo's landscape at 64 x 36 with its two waves, its sound
  // slots, and the weather of each kind; objects from the demo's description or placed inside.
  TBitmap32 background;
  StretchBilinear(background, 64, 36, land.PaintBackground());
  TProjectData base;
  base.Title = "Forest Lake";
  base.Description = "A small copy of the demo scene";
  base.PreviewJpeg = EncodeJpeg(fuzz::Gradient(8, 5), 60);
  base.BackgroundJpeg = EncodeJpeg(background, 85);
  base.RegionMap = EncodeRunMap(regions);
  base.Waves[0] = Wave(4, 40, 8, 1, false, true, true, 0, true);
  base.Waves[1] = Wave(2, 90, 24, 0, true, true, false, 1, false);
  base.Sounds[0].FileName = "chime.wav", base.Sounds[0].PlayMode = 1, base.Sounds[0].MinDelay = 12;
  base.Sounds[0].MaxDelay = 30;
  base.SoundName = "music.wav";
  base.BuildSettings = JoinCommaText({"[BuildScr]", "Filename=Forest.scr", "MusicFile=music.wav", "Music=1"});
  struct TVariant {
    const char* Name;
    int32_t Weather;
    const char* Objects;
  };
  for (const TVariant& v : {TVariant{"demo-snow.zrp", 1, nullptr}, TVariant{"small-rain.zrp", 2, kSmallObjects},
                            TVariant{"small-calm.zrp", 0, kSmallObjects}}) {
    TProjectData d = base;
    d.ObjectsText = v.Objects ? v.Objects : sceneText;
    d.Weather.Kind = v.Weather, d.Weather.Amount = 60, d.Weather.FallSpeed = 4, d.Weather.Angle = 80;
    d.Weather.DropLength = 10, d.Weather.Opacity = 8;
    const TBytes bytes = WriteProjectFile(d);
    Seed("project", v.Name, bytes);
    Seed("scene", v.Name, bytes);
  }

  // Containers: a scene with its media, and one behind the bytes of a program.
  TProjectData d = base;
  d.ObjectsText = kSmallObjects;
  const TBytes project = WriteProjectFile(d);
  const TBytes scene = WriteSceneContainer(
      {{"Project.zrp", project}, {"obj0.jpg", sunJpg}, {"obj1.png", boat}, {"obj2.bmp", stoneBmp},
       {"obj3.gif", bird}, {"sound0.wav", chime}},
      TContainerHeader{false, "", 100, 80, true});
  Seed("container", "scene.scr", scene);
  TBytes program(3000, 0x90);
  program.insert(program.end(), scene.begin(), scene.end());
  Seed("container", "behind-program.scr", program);
  Seed("container", "music.scr", WriteSceneContainer({{"Project.zrp", project}, {"music.wav", chime}},
                                                     TContainerHeader{true, "music.wav", 60, 100, false}));
  return 0;
}
