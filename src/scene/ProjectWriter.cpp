/*
 * Serialises a TProjectData into the byte layout that TFileLoader::Load reads back, and builds the
 * run codes its RegionMap field holds. WriteProjectFile appends one field after another to a TOut
 * buffer; no tags or offsets are written, so the order of the steps is the format itself.
 * EncodeRunMap and EmptyRunMap return vectors in the form DecodeRunMap expects.
 */
#include "scene/ProjectWriter.hpp"

#include <algorithm>

#include "scene/uFileIO.hpp"

namespace lumi {

TProjectData::TProjectData() { Waves.fill(TWaveParam::Defaults()); }

namespace {
class TOut {
 public:
  std::vector<uint8_t> Bytes;
  void Int(int32_t v) {
    uint8_t b[4];
    WriteLE32(b, v);
    Raw(b, 4);
  }
  void Raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    Bytes.insert(Bytes.end(), c, c + n);
  }
  void Counted(const void* p, size_t n) {
    Int(int32_t(n));
    Raw(p, n);
  }
  void Text(const std::string& s) { Counted(s.data(), s.size()); }
  void Wave(const TWaveParam& w) {
    uint8_t r[TWaveParam::kRecordSize];
    w.ToRecord(r);
    Raw(r, sizeof r);
  }
};
}  // namespace

std::vector<uint8_t> WriteProjectFile(const TProjectData& d, TProjectField last) {
  TOut o;
  auto upTo = [&](TProjectField f) { return int(f) <= int(last); };
  if (upTo(TProjectField::Magic)) o.Raw(d.Magic.data(), d.Magic.size());
  if (upTo(TProjectField::Title)) o.Text(d.Title);
  if (upTo(TProjectField::Description)) o.Text(d.Description);
  if (upTo(TProjectField::Preview)) o.Counted(d.PreviewJpeg.data(), d.PreviewJpeg.size());
  if (upTo(TProjectField::FirstWaveCount)) o.Int(d.FirstWaveCount);
  // Four records go out whatever FirstWaveCount says, which lets a caller write a count that
  // disagrees with them.
  if (upTo(TProjectField::FirstWaves))
    for (size_t i = 0; i < 4; ++i) o.Wave(d.Waves[i]);
  if (upTo(TProjectField::RegionMap)) {
    // The count is in integers, not bytes: a map of 5 entries writes 5 and then 20 bytes.
    o.Int(int32_t(d.RegionMap.size()));
    for (int32_t v : d.RegionMap) o.Int(v);
  }
  if (upTo(TProjectField::Background)) o.Counted(d.BackgroundJpeg.data(), d.BackgroundJpeg.size());
  if (upTo(TProjectField::SoundName)) o.Text(d.SoundName);
  if (upTo(TProjectField::Weather)) {
    uint8_t r[TWeatherParam::kRecordSize];
    d.Weather.ToRecord(r);
    o.Raw(r, sizeof r);
  }
  if (upTo(TProjectField::SoundSlots))
    for (const auto& s : d.Sounds) {
      uint8_t r[TSoundRec::kRecordSize];
      s.ToRecord(r);
      o.Raw(r, sizeof r);
    }
  if (upTo(TProjectField::ObjectsText)) o.Text(d.ObjectsText);
  if (upTo(TProjectField::BuildSettings)) o.Text(d.BuildSettings);
  if (upTo(TProjectField::FurtherWaveCount)) o.Int(d.FurtherWaveCount);
  if (upTo(TProjectField::FurtherWaves))
    for (int32_t i = 0; i < d.FurtherWaveCount && i < 4; ++i) o.Wave(d.Waves[size_t(4 + i)]);
  // Bytes is a member of a local, so without the move the whole buffer would be copied.
  return std::move(o.Bytes);
}

std::vector<int32_t> EncodeRunMap(const TBitmap32& map) {
  std::vector<int32_t> out{map.Width(), map.Height()};
  // No region has index -1, so the first pixel starts a run, and the flush it triggers writes
  // nothing because runLength is still 0.
  int32_t runIndex = -1;
  int64_t runLength = 0;
  auto flush = [&] {
    // A run code holds count * 10 in 32 bits: split long runs.
    constexpr int64_t kMaxRun = 214748364;
    while (runLength > 0) {
      int64_t n = std::min(runLength, kMaxRun);
      // The largest code is 214748364 * 10 + 6 = 2147483646, one below the 32-bit maximum. Two
      // pixels of region 1 followed by one of region 0 give 21 and 10.
      out.push_back(int32_t(n * 10 + runIndex));
      runLength -= n;
    }
  };
  map.ForEachPixel([&](TColor32 px) {
    // The top byte is masked off because RegionIndexOfColour compares the whole value.
    int32_t idx = RegionIndexOfColour(px & 0x00FFFFFF);
    if (idx != runIndex) {
      flush();
      runIndex = idx;
    }
    ++runLength;
  });
  flush();
  return out;
}

std::vector<int32_t> EmptyRunMap(int32_t width, int32_t height) {
  std::vector<int32_t> out{width, height};
  int64_t total = int64_t(width) * height;
  if (total > 0) out.push_back(int32_t(total * 10));
  return out;
}

}  // namespace lumi
