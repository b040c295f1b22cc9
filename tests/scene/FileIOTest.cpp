/*
 * Checks that project files are read, written and rejected by exact byte layout. The loader tests
 * take the hand-laid reference bytes or a small synthetic body, cut or patch them at known
 * offsets, and pass them through Load or LoadBytes, which turn a thrown error into its message so
 * that an empty string means success. The loader's fields and getters are inspected afterwards.
 * The run map tests skip the loader and call the decoder, the encoder and the colour table
 * directly.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstring>
#include <filesystem>

#include "scene/HandLaidProject.hpp"
#include "scene/ProjectWriter.hpp"
#include "scene/uFileIO.hpp"
#include "support/TempDir.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

using test::MakeHandLaidProject;
using test::PutInt;

// Goes through a real file, always p.zrp in dir, so expected messages can contain a known path.
std::string Load(TFileLoader& loader, const test::TempDir& dir, const std::string& bytes) {
  std::string path = dir.File("p.zrp");
  test::WriteFile(path, bytes);
  try {
    loader.LoadFromFile(path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(FileIOLoader, HandLaidReferenceFileLoadsCompletely) {
  auto p = MakeHandLaidProject();
  // The body takes 7246 bytes, the sound slots 8 * 268 = 2144, the objects text 4 + 3787, the
  // build settings 4 + 177 and the further waves 4 + 4 * 32, together 13494.
  ASSERT_EQ(p.Bytes.size(), 13494u);
  test::TempDir dir;
  TFileLoader loader;
  ASSERT_EQ(Load(loader, dir, p.Bytes), "");
  EXPECT_EQ(loader.Title, "Lakeside");
  EXPECT_EQ(loader.Description, "");
  EXPECT_EQ(loader.SoundName, "");
  EXPECT_EQ(loader.ObjectsText, p.ObjectsText);
  EXPECT_EQ(loader.BuildSettings, p.BuildSettings);
  // Width, height, then one run code of length * 10 + region: 721 * 495 = 356895 pixels of region
  // 0 give 3568950.
  EXPECT_EQ(loader.WaveMapData, (TDynIntArray{721, 495, 3568950}));

  TBitmap32 bg, map;
  loader.GetBackground(bg);
  EXPECT_EQ(bg.Width(), 721);
  EXPECT_EQ(bg.Height(), 495);
  loader.GetWaveMap(map);
  ASSERT_EQ(map.Width(), 721);
  ASSERT_EQ(map.Height(), 495);
  for (TColor32 px : Pixels(map)) ASSERT_EQ(px, 0u);

  TWeatherParam w;
  loader.GetWeatherParam(w);
  EXPECT_EQ(w.Kind, 0);
  EXPECT_EQ(w.Amount, 1);
  std::array<TWaveParam, 8> waves;
  loader.GetWaveParams(waves);
  // Records 0 to 3 come from the body and 4 to 7 from the further wave block; the fixture writes
  // the same defaults into both.
  for (const auto& wave : waves) {
    EXPECT_EQ(wave.Amplitude, 6);
    EXPECT_EQ(wave.Cycle, 360);
    EXPECT_EQ(wave.Ripple, 1);
  }
}

// ProjectWriter must produce the very same bytes from a description of that file.
TEST(FileIOLoader, WriterReproducesTheHandLaidFile) {
  auto p = MakeHandLaidProject();
  TProjectData d;
  d.Title = "Lakeside";
  d.PreviewJpeg.assign(707, 0xAB);
  d.RegionMap = EmptyRunMap(721, 495);
  // The background count sits at offset 883, so its 6331 picture bytes begin at 887. Copying them
  // keeps JPEG encoding out of the comparison.
  std::string jpg = p.Bytes.substr(883 + 4, 6331);
  d.BackgroundJpeg.assign(jpg.begin(), jpg.end());
  d.Weather.Amount = 1;
  d.ObjectsText = p.ObjectsText;
  d.BuildSettings = p.BuildSettings;
  auto bytes = WriteProjectFile(d);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), p.Bytes);
  // Stopping after the weather record leaves out the whole tail, so the size is the offset where
  // the sound slots would begin.
  auto cut = WriteProjectFile(d, TProjectField::Weather);
  EXPECT_EQ(cut.size(), p.EndOfWeather);
}

// The weather record is the last mandatory part. Behind it the loader accepts an early end of
// file, keeps the fields that were complete and leaves a partial one empty or at its default.
TEST(FileIOLoader, FileMayEndAnywhereInTheTail) {
  auto p = MakeHandLaidProject();
  struct Case {
    const char* what;
    size_t cut;
    bool objects, build, wave4;
  };
  // The flags say which fields lie completely before the cut. At StartOfFurther + 4 + 20 only 20
  // of the 32 bytes of wave record 4 remain, so it counts as absent.
  const Case cases[] = {
      {"after the weather record", p.EndOfWeather, false, false, false},
      {"inside sound slot 3", p.StartOfSlots + 3 * 268 + 100, false, false, false},
      {"inside the objects text", p.StartOfObjects + 4 + 1000, false, false, false},
      {"after the objects text", p.StartOfBuild, true, false, false},
      {"inside the build settings", p.StartOfBuild + 50, true, false, false},
      {"after the further wave count", p.StartOfFurther + 4, true, true, false},
      {"inside the further wave record 4", p.StartOfFurther + 4 + 20, true, true, false},
      {"after wave record 4", p.StartOfFurther + 4 + 32, true, true, true},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Mark wave record 4 so a record read from the file can be told from the default.
    std::string bytes = p.Bytes;
    // Amplitude is the record's first integer and is little-endian, so patching its low byte turns
    // 6 into 42.
    bytes[p.StartOfFurther + 4] = 42;
    TFileLoader loader;
    ASSERT_EQ(Load(loader, dir, bytes.substr(0, c.cut)), "");
    EXPECT_EQ(loader.ObjectsText.empty(), !c.objects);
    EXPECT_EQ(loader.BuildSettings.empty(), !c.build);
    std::array<TWaveParam, 8> waves;
    loader.GetWaveParams(waves);
    EXPECT_EQ(waves[4].Amplitude, c.wave4 ? 42 : 6);
    // No cut reaches past record 4, so this value comes from the loader's defaults in every row.
    EXPECT_EQ(waves[5].Cycle, 360);
    TBitmap32 bg;
    EXPECT_NO_THROW(loader.GetBackground(bg));
  }
}

TEST(FileIOLoader, BodyErrorsRaise) {
  auto p = MakeHandLaidProject();
  test::TempDir dir;
  TFileLoader loader;
  std::string bad = p.Bytes;
  // Gives ZR060698; the next case changes only the case of the first letter, so the magic has to
  // match exactly.
  bad[7] = '8';
  EXPECT_EQ(Load(loader, dir, bad), "Incorrect Project File!");
  bad = p.Bytes;
  bad[0] = 'z';
  EXPECT_EQ(Load(loader, dir, bad), "Incorrect Project File!");
  // Cut inside the background picture and inside the weather record.
  EXPECT_NE(Load(loader, dir, p.Bytes.substr(0, 3000)), "");
  // Leaves 23 of the 24 weather bytes: a partial record is an error here, unlike in the tail.
  EXPECT_NE(Load(loader, dir, p.Bytes.substr(0, p.EndOfWeather - 1)), "");
  EXPECT_NE(Load(loader, dir, ""), "");
  EXPECT_NE(Load(loader, dir, p.Bytes.substr(0, 5)), "");
  EXPECT_THROW(TMyStream("/nonexistent/x.zrp"), EReadError);
#ifndef _WIN32
  // Only regular files are read: a device never ends and a FIFO's open would wait for a writer.
  const std::string fifo = dir.File("fifo.zrp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo, dir.Path()}) {
    std::string deviceError;
    try {
      TFileLoader device;
      device.LoadFromFile(path);
    } catch (const std::exception& e) {
      deviceError = e.what();
    }
    EXPECT_EQ(deviceError, "Cannot open file " + path + ": not a regular file");
  }
#endif
}

// Builds a body from the magic up to and including the region map count, with the given counts.
std::string BodyWithCounts(int32_t title, int32_t preview, int32_t mapCount, int32_t background) {
  std::string s = "ZR060697";
  PutInt(s, title);
  PutInt(s, 0);
  PutInt(s, preview);
  // Small previews get their bytes. A negative or huge count stands alone, so the count itself is
  // what fails.
  if (preview > 0 && preview < 100) s += std::string(size_t(preview), 'p');
  PutInt(s, 4);
  for (int i = 0; i < 4; ++i) test::PutDefaultWave(s);
  PutInt(s, mapCount);
  // A count of 2 gets width 1 and height 1 without runs; other counts are written with no integers
  // behind them.
  if (mapCount == 2) {
    PutInt(s, 1);
    PutInt(s, 1);
  }
  PutInt(s, background);
  return s;
}

TEST(FileIOLoader, CountsAreCheckedBeforeAnythingIsAllocated) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    bool fails;
  };
  const Case cases[] = {
      {"negative preview count", BodyWithCounts(0, -1, 2, 0), true},
      {"negative map count", BodyWithCounts(0, 0, -3, 0), true},
      {"negative background count", BodyWithCounts(0, 0, 2, -5), true},
      {"huge map count", BodyWithCounts(0, 0, 0x7FFFFFFF, 0), true},
      {"huge background count", BodyWithCounts(0, 0, 2, 2000000000), true},
      {"huge preview count", BodyWithCounts(0, 2000000000, 2, 0), true},
      {"huge title count", BodyWithCounts(0x7FFFFFF0, 0, 2, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFileLoader loader;
    std::string err = Load(loader, dir, c.bytes);
    EXPECT_NE(err, "");
    // A bad_alloc message would show that a count reached an allocation before it was checked.
    EXPECT_EQ(err.find("bad_alloc"), std::string::npos);
  }
  // A negative text count is an empty text and consumes nothing: the file then reads on.
  std::string s = BodyWithCounts(-7, 0, 2, 0);
  PutInt(s, -1);  // sound name
  // These 24 bytes are the weather record, after which the file may end. If the title count -7
  // moved the read position, the fields would no longer line up.
  s += std::string(24, '\0');
  TFileLoader loader;
  EXPECT_EQ(Load(loader, dir, s), "");
  EXPECT_EQ(loader.Title, "");

  // A background the file does hold (a sparse file), over the limit for what is held in memory.
  const int32_t over = int32_t(limits::kMaxResourceBytes + 1);
  const std::string path = dir.File("big.zrp");
  test::WriteFile(path, BodyWithCounts(0, 0, 2, over));
  // The background count ends the body, so the file grows by the claimed size and 100 spare bytes.
  // Otherwise the load could fail as a read beyond the end and not show the limit message.
  std::filesystem::resize_file(path, BodyWithCounts(0, 0, 2, over).size() + size_t(over) + 100);
  TFileLoader big;
  try {
    big.LoadFromFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("over the limit of 268435456 bytes held in memory"), std::string::npos)
        << e.what();
  }
}

std::string LoadBytes(TFileLoader& loader, const std::string& bytes, const std::string& name) {
  try {
    loader.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Fills in the first NAME only; a message without it, such as the one for a bad magic, comes back
// unchanged.
std::string Named(std::string message, const std::string& name) {
  if (auto at = message.find("NAME"); at != std::string::npos) message.replace(at, 4, name);
  return message;
}

// Bytes in memory go through the same reader as a file: the same fields, or the same message
// with the caller's name where the path stood.
TEST(FileIOLoader, BytesInMemoryLoadLikeTheSameFile) {
  auto p = MakeHandLaidProject();
  std::string marked = p.Bytes;
  marked[p.StartOfFurther + 4] = 42;  // wave record 4 differs from the default
  // Kept in a variable because its size, 168 bytes, is also the expected offset: the picture would
  // start right behind the count that ends the body.
  const std::string hugeBackground = BodyWithCounts(0, 0, 2, 2000000000);
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // empty when it loads; NAME stands for the path or the name
  };
  // Offsets in the messages give the start of the field, not the cut: the picture starts at 887
  // although the file ends at 3000, and the weather record at 7246 - 24 = 7222.
  const Case cases[] = {
      {"whole file", marked, ""},
      {"cut after the weather record", marked.substr(0, p.EndOfWeather), ""},
      {"cut inside sound slot 3", marked.substr(0, p.StartOfSlots + 3 * 268 + 100), ""},
      {"cut after the further wave count", marked.substr(0, p.StartOfFurther + 4), ""},
      {"empty", "", "Read beyond end of file NAME: 8 bytes wanted at offset 0 (magic)"},
      {"cut inside the magic", marked.substr(0, 5), "Read beyond end of file NAME: 8 bytes wanted at offset 0 (magic)"},
      {"bad magic", "ZR060698" + marked.substr(8), "Incorrect Project File!"},
      {"cut inside the background picture", marked.substr(0, 3000),
       "Read beyond end of file NAME: 6331 bytes wanted at offset 887 (background picture)"},
      {"cut inside the weather record", marked.substr(0, p.EndOfWeather - 1),
       "Read beyond end of file NAME: 24 bytes wanted at offset " + std::to_string(p.EndOfWeather - 24) +
           " (weather record)"},
      {"huge background count", hugeBackground,
       "Read beyond end of file NAME: 2000000000 bytes wanted at offset " + std::to_string(hugeBackground.size()) +
           " (background picture)"},
      {"negative map count", BodyWithCounts(0, 0, -3, 0), "Negative region map count -3 (region map)"},
  };
  test::TempDir dir;
  const std::string path = dir.File("p.zrp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh loaders in each round keep fields of an earlier case out of the comparison.
    TFileLoader fromFile, fromBytes;
    EXPECT_EQ(Load(fromFile, dir, c.bytes), Named(c.error, path));
    EXPECT_EQ(LoadBytes(fromBytes, c.bytes, "scene in memory"), Named(c.error, "scene in memory"));
    // These comparisons also run after a failed load, so both ways must leave the same partly
    // filled fields.
    EXPECT_EQ(fromBytes.Title, fromFile.Title);
    EXPECT_EQ(fromBytes.Description, fromFile.Description);
    EXPECT_EQ(fromBytes.SoundName, fromFile.SoundName);
    EXPECT_EQ(fromBytes.ObjectsText, fromFile.ObjectsText);
    EXPECT_EQ(fromBytes.BuildSettings, fromFile.BuildSettings);
    EXPECT_EQ(fromBytes.WaveMapData, fromFile.WaveMapData);
    EXPECT_EQ(fromBytes.BackgroundJpeg, fromFile.BackgroundJpeg);
    EXPECT_EQ(std::memcmp(fromBytes.WeatherRecord, fromFile.WeatherRecord, sizeof fromFile.WeatherRecord), 0);
    EXPECT_EQ(std::memcmp(fromBytes.WaveRecords, fromFile.WaveRecords, sizeof fromFile.WaveRecords), 0);
    EXPECT_EQ(std::memcmp(fromBytes.SoundRecords, fromFile.SoundRecords, sizeof fromFile.SoundRecords), 0);
  }
  TFileLoader none;
  EXPECT_THROW(none.LoadFromBytes(nullptr, 0, "x"), EReadError);
}

TEST(FileIOLoader, FirstWaveCountIsIgnored) {
  auto p = MakeHandLaidProject();
  std::string bytes = p.Bytes;
  // The offset is 8 magic + 4 + 8 title + 4 description + 4 + 707 preview = 735. A loader that
  // believed the 7 would read three records too many and take the map count from the wrong place.
  bytes[735] = 7;  // the first wave count
  test::TempDir dir;
  TFileLoader loader;
  ASSERT_EQ(Load(loader, dir, bytes), "");
  EXPECT_EQ(loader.WaveMapData.size(), 3u);
}

// The loader holds the picture undecoded, so a bad one surfaces in GetBackground: first with no
// bytes at all, then with a JPEG start followed by junk.
TEST(FileIOLoader, BackgroundThatDoesNotDecodeRaisesWhenDrawn) {
  TFileLoader loader;
  TBitmap32 bmp;
  EXPECT_THROW(loader.GetBackground(bmp), std::runtime_error);
  loader.BackgroundJpeg = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
  EXPECT_THROW(loader.GetBackground(bmp), std::runtime_error);
}

// map holds width, height and then the run codes; indices stays empty where decoding must fail.
struct RunMapCase {
  const char* what;
  TDynIntArray map;
  std::vector<int32_t> indices;  // row by row; -1 = unpainted
  bool fails;
};

TEST(FileIORunMap, DecodesRunsRowByRow) {
  // In the first row the codes 20, 41 and 30 give two, four and three pixels, and the four of
  // region 1 cross from row 0 into row 1. A length of zero or less neither paints nor advances. A
  // side of 16384 alone is not the problem in the last row, but 16384 * 16384 pixels are too many.
  const RunMapCase cases[] = {
      {"run wraps into the next row", {3, 3, 20, 41, 30}, {0, 0, 1, 1, 1, 1, 0, 0, 0}, false},
      {"fourth pixel on a second row", {3, 1, 40}, {}, true},
      {"code 25 paints two of region 5", {3, 1, 25}, {5, 5, -1}, false},
      {"code 9 paints nothing", {2, 1, 9, 10}, {0, -1}, false},
      {"negative code paints nothing", {2, 1, -25, 16}, {6, -1}, false},
      {"index 7 has no colour: no region", {2, 1, 27}, {0, 0}, false},
      {"no runs: all unpainted", {2, 2}, {-1, -1, -1, -1}, false},
      {"height 0", {3, 0}, {}, true},
      {"height 0 without runs", {0, 0}, {}, true},
      {"width 0 with a run", {0, 2, 10}, {}, true},
      {"fewer than two integers", {3}, {}, true},
      {"negative width", {-3, 2}, {}, true},
      {"too wide", {16385, 1}, {}, true},
      {"too many pixels", {16384, 16384}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap32 bmp;
    if (c.fails) {
      EXPECT_THROW(DecodeRunMap(c.map, bmp), std::runtime_error);
      continue;
    }
    ASSERT_NO_THROW(DecodeRunMap(c.map, bmp));
    ASSERT_EQ(size_t(bmp.Width()) * size_t(bmp.Height()), c.indices.size());
    for (size_t i = 0; i < c.indices.size(); ++i) {
      TColor32 px = bmp.Pixel(int32_t(i % size_t(bmp.Width())), int32_t(i / size_t(bmp.Width())));
      // Unpainted pixels are white with alpha 0 and so differ from region 0, which is plain 0.
      if (c.indices[i] < 0)
        EXPECT_EQ(px, 0x00FFFFFFu) << i;
      else
        EXPECT_EQ(px, ColourOfRegionIndex(c.indices[i])) << i;
    }
  }
}

TEST(FileIORunMap, ColourTable) {
  const TColor32 table[7] = {0x00000000, 0x000000FF, 0x00FF00FF, 0x00FF0000, 0x00FFFF00, 0x0000FF00, 0x0000FFFF};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(ColourOfRegionIndex(i), table[i]);
    EXPECT_EQ(RegionIndexOfColour(table[i]), i);
  }
  // The colour of unpainted pixels is not in the table and falls back to region 0.
  EXPECT_EQ(RegionIndexOfColour(0x00FFFFFF), 0);
  EXPECT_EQ(RegionIndexOfColour(0xFF0000FF), 0);  // alpha counts
  EXPECT_EQ(ColourOfRegionIndex(8), 0u);
}

TEST(FileIORunMap, EncoderRoundTrips) {
  TBitmap32 map(5, 3, 0);
  map.Pixel(4, 0) = ColourOfRegionIndex(3);
  for (int x = 0; x < 5; ++x) map.Pixel(x, 1) = ColourOfRegionIndex(3);
  map.Pixel(2, 2) = 0xFF00FF00;  // opaque region-5 green from a PNG counts as region 5
  auto codes = EncodeRunMap(map);
  // After the size come four pixels of region 0 (40), six of region 3 running from the end of row
  // 0 through row 1 (63), two of region 0 (20), one of region 5 (15) and two of region 0 (20).
  EXPECT_EQ(codes, (std::vector<int32_t>{5, 3, 40, 63, 20, 15, 20}));
  TBitmap32 back;
  DecodeRunMap(codes, back);
  // The source pixel's alpha is not stored, so it comes back as the table colour with alpha 0.
  EXPECT_EQ(back.Pixel(2, 2), ColourOfRegionIndex(5));
  EXPECT_EQ(back.Pixel(0, 1), ColourOfRegionIndex(3));
}

}  // namespace
}  // namespace lumi
