/*
 * Reads a project file front to back and turns its raw records into the scene's parameters and
 * pictures. TMyStream gives files, pipes and memory one checked way of reading; TFileLoader::Load
 * pulls the fields through it in file order and stores them mostly undecoded. The Get methods
 * decode on request, so a broken region map or background raises there and not while loading. Load
 * treats everything up to the weather record as required and the rest as optional.
 */
#include "scene/uFileIO.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/PictureDecoding.hpp"
#include "platform/os/Files.hpp"

namespace lumi {

bool IsProjectFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char magic[8] = {};
  // A file shorter than 8 bytes fails the read count and is no project file.
  const bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, kProjectMagic, 8) == 0;
  std::fclose(f);
  return ok;
}

// ---- TMyStream ----------------------------------------------------------------------------------

TMyStream::TMyStream(const std::string& path) : File(std::make_unique<TInputFile>(path)), Name(path) {
  if (!File->Ok()) throw EReadError("Cannot open file " + path + ": " + File->OpenError());
  Size = File->Size();
}

TMyStream::TMyStream(const uint8_t* data, size_t size, const std::string& name)
    : Data(data), Name(name), Size(int64_t(size)) {}

TMyStream::~TMyStream() = default;

void TMyStream::ThrowBeyondEnd(int64_t count, int64_t offset) const {
  throw EReadError("Read beyond end of file " + Name + ": " + std::to_string(count) + " bytes wanted at offset " +
                   std::to_string(offset));
}

void TMyStream::CheckAvailable(int64_t count) const {
  // Comparing with Size - Pos avoids the overflow that Pos + count could meet for a huge count.
  // With an unknown size only a negative count is caught here; a short file then shows up in
  // ReadBuffer.
  if (count < 0 || (Size >= 0 && count > Size - Pos)) ThrowBeyondEnd(count, Pos);
}

size_t TMyStream::ReadUpTo(uint8_t* buffer, size_t count) {
  if (!File) {
    const size_t n = size_t(std::min<int64_t>(int64_t(count), Size - Pos));
    // Empty input may come with a null Data, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(buffer, Data + Pos, n);
    return n;
  }
  size_t got = 0;
  // The byte AtEnd took has to come out first, or the data would shift by one. A read of 0 bytes
  // leaves it waiting.
  if (Peeked >= 0 && count > 0) {
    buffer[got++] = uint8_t(Peeked);
    Peeked = -1;
  }
  return got + File->ReadFull(buffer + got, count - got);
}

void TMyStream::ReadBuffer(void* buffer, size_t count) {
  const size_t got = ReadUpTo(static_cast<uint8_t*>(buffer), count);
  Pos += int64_t(got);
  // Pos has already moved by what arrived, so it is taken back for the message: 4 bytes wanted at
  // offset 100 with 2 left reports offset 100, while Position() says 102.
  if (got != count) ThrowBeyondEnd(int64_t(count), Pos - int64_t(got));
}

int32_t TMyStream::ReadInteger() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  return ReadLE32(b);
}

std::string TMyStream::ReadMagic() {
  char b[8];
  ReadBuffer(b, 8);
  return std::string(b, 8);
}

void TMyStream::ReadToStream(std::vector<uint8_t>& stream, int64_t count) {
  CheckAvailable(count);
  // CheckAvailable lets any positive count through when the size is unknown, so this limit is what
  // bounds memory then.
  if (count > limits::kMaxResourceBytes)
    throw EReadError(limits::LimitMessage("A field of " + std::to_string(count) + " bytes",
                                          std::to_string(limits::kMaxResourceBytes) + " bytes held in memory"));
  stream.clear();
  // Grow with the data actually read, so even a file of unknown size cannot make us reserve
  // more than it holds.
  constexpr int64_t kChunk = 1 << 20;
  while (int64_t(stream.size()) < count) {
    // A field of 2.5 MiB is read in three steps of 1, 1 and 0.5 MiB. If one falls short,
    // ReadBuffer raises and `stream` is left with a partial field.
    size_t n = size_t(std::min<int64_t>(kChunk, count - int64_t(stream.size())));
    size_t old = stream.size();
    stream.resize(old + n);
    ReadBuffer(stream.data() + old, n);
  }
}

// Reads and discards instead of seeking, because a pipe cannot seek; going through ReadBuffer also
// keeps Pos and the peeked byte right.
void TMyStream::Skip(int64_t count) {
  CheckAvailable(count);
  uint8_t buf[4096];
  while (count > 0) {
    size_t n = size_t(std::min<int64_t>(count, int64_t(sizeof buf)));
    ReadBuffer(buf, n);
    count -= int64_t(n);
  }
}

bool TMyStream::AtEnd() {
  if (!File) return Pos >= Size;
  uint8_t b = 0;
  // Asks the file only when no byte is waiting, so repeated calls take no second one. Pos stays
  // put until a read delivers the byte. A read error looks the same as the end.
  if (Peeked < 0 && File->Read(&b, 1) == 1) Peeked = b;
  return Peeked < 0;
}

// ---- Region map ---------------------------------------------------------------------------------

namespace {
// The position in the table is the region index, so the order is part of the file format: the same
// numbers are the last digit of a run code.
constexpr TColor32 kRegionColours[7] = {0x00000000, 0x000000FF, 0x00FF00FF, 0x00FF0000,
                                        0x00FFFF00, 0x0000FF00, 0x0000FFFF};
// What a newly sized bitmap holds: no region.
constexpr TColor32 kUnpaintedMapPixel = 0x00FFFFFF;
}  // namespace

TColor32 ColourOfRegionIndex(int32_t index) { return index >= 1 && index <= 6 ? kRegionColours[index] : 0; }

// Compares all 32 bits, so a caller whose pixels use the top byte must clear it first. The search
// starts at 1 because 0 is also the answer for an unknown colour.
int32_t RegionIndexOfColour(TColor32 colour) {
  for (int32_t i = 1; i <= 6; ++i)
    if (kRegionColours[i] == colour) return i;
  return 0;
}

void DecodeRunMap(const TDynIntArray& map, TBitmap32& bmp) {
  if (map.size() < 2) throw std::runtime_error("Region map holds no size");
  const int32_t width = map[0], height = map[1];
  if (height == 0) throw std::runtime_error("Region map has a height of 0");
  if (width < 0 || height < 0) throw std::runtime_error("Region map has a negative size");
  if (!PictureSizeAllowed(width, height))
    throw std::runtime_error(limits::PictureLimitMessage("Region map", width, height));
  // Runs may cover less than the whole map; the pixels after the last run keep this fill, which
  // RegionIndexOfColour also maps to 0.
  bmp.SetSize(width, height, kUnpaintedMapPixel);
  const int64_t total = int64_t(width) * height;
  int64_t pos = 0;  // pixels painted so far, row by row: runs carry over the end of a row
  for (size_t j = 2; j < map.size(); ++j) {
    // The last decimal digit is the region and the rest the length: 61 is 6 pixels of region 1.
    // Digits 7 to 9 paint the colour of region 0.
    const int32_t count = map[j] / 10, index = map[j] % 10;
    // Codes from -9 to 9 have a length of 0 and lower ones a negative length, as division rounds
    // towards zero; all of them are skipped.
    if (count <= 0) continue;
    if (width == 0) throw std::runtime_error("Region map has runs but a width of 0");
    // Written as a subtraction from total, and checked before painting, so that no row past the
    // bitmap is touched.
    if (count > total - pos) throw std::runtime_error("Region map runs past its last row");
    // pos < total, and the picture limit keeps total within the address space.
    const TColor32 colour = ColourOfRegionIndex(index);
    // Paints one row's share at a time. With a width of 4, a run of 6 starting at 0 fills 4 pixels
    // of row 0 and then 2 of row 1.
    for (int64_t end = pos + count; pos < end;) {
      const int32_t y = int32_t(pos / width), x = int32_t(pos % width);
      const int32_t run = int32_t(std::min<int64_t>(end - pos, width - x));
      std::fill_n(bmp.Row(y) + x, run, colour);
      pos += run;
    }
  }
}

// ---- TFileLoader --------------------------------------------------------------------------------

TFileLoader::TFileLoader() {
  for (auto& r : WaveRecords) TWaveParam::Defaults().ToRecord(r);
}

namespace {
std::string ReadCountedText(TMyStream& s) {
  int32_t len = s.ReadInteger();
  // A length of 0 or less means an empty text and takes no further bytes, whereas ReadCount raises
  // on a negative number.
  if (len <= 0) return {};
  std::vector<uint8_t> bytes;
  s.ReadToStream(bytes, len);
  return std::string(bytes.begin(), bytes.end());
}

int32_t ReadCount(TMyStream& s, const char* what) {
  int32_t n = s.ReadInteger();
  if (n < 0) throw EReadError(std::string("Negative ") + what + " count " + std::to_string(n));
  return n;
}
}  // namespace

void TFileLoader::LoadFromFile(const std::string& path) {
  TMyStream s(path);
  Load(s);
}

void TFileLoader::LoadFromBytes(const uint8_t* data, size_t size, const std::string& name) {
  TMyStream s(data, size, name);
  Load(s);
}

void TFileLoader::Load(TMyStream& s) {
  // Repeated for each load, so that wave records missing from a shorter file fall back to the
  // defaults and not to those of the file loaded before.
  for (auto& r : WaveRecords) TWaveParam::Defaults().ToRecord(r);
  // Names the field being read, for the message below; set it before each new read.
  const char* field = "magic";
  try {
    // Raised as a plain runtime_error, so the handler for EReadError leaves its text as it is.
    if (s.ReadMagic() != kProjectMagic) throw std::runtime_error("Incorrect Project File!");
    field = "title";
    Title = ReadCountedText(s);
    field = "description";
    Description = ReadCountedText(s);
    field = "preview picture";
    s.Skip(ReadCount(s, "preview picture"));
    field = "wave records";
    s.ReadInteger();  // the studio writes 4; exactly four records follow whatever it says
    for (int i = 0; i < 4; ++i) s.ReadBuffer(WaveRecords[i], TWaveParam::kRecordSize);
    field = "region map";
    int32_t n = ReadCount(s, "region map");
    std::vector<uint8_t> mapBytes;
    // Multiplied in 64 bits, since a count near the 32-bit maximum would overflow when turned into
    // bytes. WaveMapData is resized only after the bytes have arrived, so a false count cannot
    // make it grow.
    s.ReadToStream(mapBytes, int64_t(n) * 4);
    WaveMapData.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) WaveMapData[i] = ReadLE32(mapBytes.data() + 4 * i);
    field = "background picture";
    s.ReadToStream(BackgroundJpeg, ReadCount(s, "background picture"));
    field = "sound name";
    SoundName = ReadCountedText(s);
    field = "weather record";
    s.ReadBuffer(WeatherRecord, TWeatherParam::kRecordSize);
  } catch (const EReadError& e) {
    throw EReadError(std::string(e.what()) + " (" + field + ")");
  }

  // The tail: a file may end anywhere here; what was read completely is kept.
  try {
    // Ending right after the weather record is normal and leaves the wave records 4 to 7 at their
    // defaults.
    if (s.AtEnd()) return;
    for (auto& rec : SoundRecords) {
      // Read into a buffer first: a record cut off halfway raises before the copy, so the stored
      // one stays whole.
      uint8_t buf[TSoundRec::kRecordSize];
      s.ReadBuffer(buf, sizeof buf);
      std::memcpy(rec, buf, sizeof buf);
    }
    ObjectsText = ReadCountedText(s);
    BuildSettings = ReadCountedText(s);
    // A count of 0 or less reads no records.
    int32_t m = s.ReadInteger();
    // Only records 4 .. 7 have a place in the model; further ones are not read.
    for (int i = 0; i < std::min(m, 4); ++i) {
      // The same detour as for the sounds, so a cut record leaves the defaults in place.
      uint8_t buf[TWaveParam::kRecordSize];
      s.ReadBuffer(buf, sizeof buf);
      std::memcpy(WaveRecords[4 + i], buf, sizeof buf);
    }
  } catch (const std::exception&) {
  }
}

void TFileLoader::GetBackground(TBitmap32& bmp) const {
  if (BackgroundJpeg.empty()) throw std::runtime_error("The background picture is empty");
  TPictureResult decoded = DecodePicture(BackgroundJpeg);
  // The file holds a JPEG here; a picture of another kind is as broken as one that does not decode.
  if (decoded.Ok() && decoded.Format != TImageFormat::Jpeg)
    throw std::runtime_error("The background picture does not decode: not a JPEG picture");
  if (!decoded) throw std::runtime_error("The background picture does not decode: " + decoded.Error());
  // Reached only after every check, so a failure leaves the caller's bitmap unchanged.
  bmp = std::move(decoded.Image().Pixels);
}

void TFileLoader::GetWaveParams(std::array<TWaveParam, 8>& params) const {
  for (size_t i = 0; i < 8; ++i) params[i].FromRecord(WaveRecords[i]);
}

void TFileLoader::GetWeatherParam(TWeatherParam& weather) const { weather.FromRecord(WeatherRecord); }

void TFileLoader::GetSounds(std::array<TSoundRec, 8>& sounds) const {
  // A slot still holding its initial zeros decodes to an empty FileName, which marks it as free.
  for (size_t i = 0; i < 8; ++i) sounds[i].FromRecord(SoundRecords[i]);
}

}  // namespace lumi
