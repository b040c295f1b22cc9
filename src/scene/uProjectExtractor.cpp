#include "scene/uProjectExtractor.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/FileNames.hpp"
#include "platform/os/Files.hpp"
#include "platform/IniStore.hpp"
#include "platform/ResourceLimits.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

namespace {

constexpr size_t kBufferSize = 1001;
constexpr size_t kScanBufferSize = size_t(1) << 16;

// Read through a volatile view so the optimiser cannot fold "+1" into a shifted copy of the
// marker somewhere in the image.
std::array<char, kResourceMarkerLength> PlainMarker() {
  static const volatile char plain[] = "{ZRRESROURCE}";
  std::array<char, kResourceMarkerLength> m{};
  for (int k = 0; k < kResourceMarkerLength; ++k) m[size_t(k)] = plain[k];
  return m;
}

// Copies `size` bytes through the fixed buffer into `out` (or drops them when it is not open).
// Returns the number of bytes that the input still held.
int64_t CopyResource(TInputFile& in, TOutputFile* out, int64_t size, const std::atomic<bool>* cancel = nullptr) {
  uint8_t buf[kBufferSize];
  int64_t c = 0;
  bool writing = out && out->Ok();
  while (c < size) {
    if (cancel && cancel->load()) break;
    size_t want = c + int64_t(kBufferSize) > size ? size_t(size - c) : kBufferSize;
    size_t got = in.Read(buf, want);
    if (got == 0) break;
    // After a failed write keep consuming, so the following resources still line up.
    if (writing) writing = out->Write(buf, got);
    c += int64_t(got);
  }
  return c;
}

}  // namespace

std::array<uint8_t, kResourceMarkerLength> ShiftedResourceMarker() {
  auto plain = PlainMarker();
  std::array<uint8_t, kResourceMarkerLength> shifted{};
  for (size_t k = 0; k < shifted.size(); ++k) shifted[k] = uint8_t(uint8_t(plain[k]) + 1);
  return shifted;
}

bool FindResourceBlock(const std::string& fileName, int64_t& offset, int32_t& count) {
  TInputFile in(fileName);
  if (!in.Ok()) return false;
  const auto marker = PlainMarker();
  const uint8_t first = uint8_t(marker[0] + 1);
  // A large buffer and a memchr jump to the next possible first byte: the player is megabytes
  // long and this runs at every start. The matching itself is the byte-by-byte rule below.
  std::vector<uint8_t> buf(kScanBufferSize);
  int m = 1;
  int64_t examined = 0;
  for (;;) {
    size_t n = in.Read(buf.data(), buf.size());
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i) {
      if (m == 1) {
        const void* hit = std::memchr(buf.data() + i, first, n - i);
        if (!hit) break;
        i = size_t(static_cast<const uint8_t*>(hit) - buf.data());
      }
      // The byte that breaks a partial match is not tried again as the start of a new one.
      if (char(uint8_t(buf[i] - 1)) != marker[size_t(m - 1)]) {
        m = 1;
        continue;
      }
      if (m == kResourceMarkerLength) {
        const int64_t behind = examined + int64_t(i) + 1;
        uint8_t c[4];
        if (!in.Seek(behind) || in.ReadFull(c, 4) != 4) return false;
        offset = behind;
        count = ReadLE32(c);
        return true;
      }
      ++m;
    }
    examined += int64_t(n);
  }
}

namespace {
struct TExtraction {
  std::vector<std::string> Created;  // the files made, in resource order
  std::string Error;                 // a limit that stopped the extraction
};

// Copies resource i into names[i] for every listed i below the container's count, in one pass
// that ends behind the last listed resource: unlisted resources are skipped by seeking, and the
// cost follows the resources the file holds, not the indices the names claim. Resources wholly
// beyond the end of the file are created empty. The bytes written stay within `budget`.
TExtraction ExtractListed(const std::string& fileName, const std::map<int64_t, std::string>& names, int64_t budget,
                          const std::atomic<bool>* cancel = nullptr) {
  TExtraction r;
  int64_t offset = 0;
  int32_t count = 0;
  if (names.empty() || !FindResourceBlock(fileName, offset, count)) return r;
  TInputFile in(fileName);
  uint8_t c[4];
  if (!in.Ok() || !in.Seek(offset) || in.ReadFull(c, 4) != 4) return r;
  count = ReadLE32(c);
  int64_t pos = offset + 4;  // file position of the next size field
  int64_t next = 0;          // the resource whose size field comes next
  bool ended = false;
  for (const auto& [index, name] : names) {
    if (index < 0 || index >= count) break;
    int64_t size = 0;
    while (!ended && next <= index) {
      uint8_t b[4];
      if (in.ReadFull(b, 4) != 4) {
        ended = true;
        break;
      }
      pos += 4;
      const int64_t s = std::max(ReadLE32(b), 0);
      if (next++ == index) {
        size = s;
        break;
      }
      if (!in.Skip(s)) ended = true;
      pos += s;
    }
    // What the file still holds of the resource is what would be written.
    const int64_t held = ended ? 0 : std::clamp<int64_t>(in.Size() - pos, 0, size);
    if (held > budget) {
      r.Error = limits::LimitMessage("The scene's resources",
                                     std::to_string(limits::kMaxExtractedBytes) + " bytes extracted");
      return r;
    }
    if (cancel && cancel->load()) {
      r.Error = kUnpackStopped;
      return r;
    }
    TOutputFile out(name, true);
    if (out.Ok()) r.Created.push_back(name);
    const int64_t copied = ended ? 0 : CopyResource(in, name.empty() ? nullptr : &out, size, cancel);
    budget -= copied;
    pos += copied;
    if (cancel && cancel->load()) {
      r.Error = kUnpackStopped;
      return r;
    }
    if (copied < size) ended = true;
  }
  return r;
}

}  // namespace

bool ReadContainerInfo(const std::string& fileName, TContainerInfo& info) {
  if (!FindResourceBlock(fileName, info.Offset, info.Count)) return false;
  TInputFile in(fileName);
  if (!in.Ok() || !in.Seek(info.Offset + 4)) return false;
  info.ResourceSizes.clear();
  for (int32_t i = 0; i < info.Count && i < limits::kMaxResources; ++i) {
    uint8_t b[4];
    if (in.ReadFull(b, 4) != 4) break;
    int32_t size = ReadLE32(b);
    info.ResourceSizes.push_back(size);
    if (size > 0 && !in.Skip(size)) break;
  }
  return true;
}

namespace {
// Positions `in` at the first byte of resource `index`; the resource's size in `size`.
bool SeekToResource(TInputFile& in, const std::string& fileName, int index, int32_t& size) {
  int64_t offset = 0;
  int32_t count = 0;
  if (index < 0 || index >= limits::kMaxResources || !FindResourceBlock(fileName, offset, count) || index >= count)
    return false;
  if (!in.Ok() || !in.Seek(offset + 4)) return false;
  for (int i = 0;; ++i) {
    uint8_t b[4];
    if (in.ReadFull(b, 4) != 4) return false;
    size = ReadLE32(b);
    if (size < 0) size = 0;
    if (i == index) return true;
    if (!in.Skip(size)) return false;
  }
}
}  // namespace

bool ExtractResourceTo(const std::string& fileName, int index, const std::string& outPath) {
  TInputFile in(fileName);
  int32_t size = 0;
  if (!SeekToResource(in, fileName, index, size) || size > limits::kMaxExtractedBytes) return false;
  TOutputFile out(outPath, true);
  if (!out.Ok()) return false;
  bool complete = CopyResource(in, &out, size) == size;
  return out.Close() && complete;
}

bool ReadResource(const std::string& fileName, int index, std::vector<uint8_t>& out, size_t maxBytes) {
  TInputFile in(fileName);
  int32_t size = 0;
  if (!SeekToResource(in, fileName, index, size) || size_t(size) > maxBytes) return false;
  out.resize(size_t(size));
  size_t got = in.ReadFull(out.data(), out.size());
  out.resize(got);
  return got == size_t(size);
}

TUnpackedScene UnpackSceneTo(const std::string& exePath, const std::string& folder, const std::atomic<bool>* cancel) {
  TUnpackedScene scene;
  scene.Folder = folder;
  const std::string headerPath = folder + "ZRHeader.dat";
  auto fail = [&](const std::string& error, const std::vector<std::string>& written) {
    for (const std::string& p : written) DeleteFileIfExists(p);
    scene.Error = error;
    scene.ResourcePaths.clear();
    return scene;
  };

  // The header is read whole: it must fit the limit for what is held in memory.
  const TExtraction head = ExtractListed(exePath, {{0, headerPath}}, limits::kMaxResourceBytes, cancel);
  if (cancel && cancel->load()) return fail(head.Error, head.Created);
  if (!head.Error.empty())
    return fail(limits::LimitMessage("The scene's header", std::to_string(limits::kMaxResourceBytes) +
                                                             " bytes held in memory"),
                head.Created);
  TIniStore header;
  std::vector<uint8_t> bytes;
  if (!head.Created.empty() && limits::ReadResourceFile(headerPath, bytes))
    header.LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (header.SkippedLongLines() > 0)
    return fail(limits::LimitMessage("A line of the scene's header",
                                     std::to_string(limits::kMaxIniLineBytes) + " bytes a line"),
                head.Created);

  // Only names that are plain file names get a slot: the header is outside input and must not
  // steer a write out of the folder. Walking the keys (rather than 0 .. ResCount-1) keeps a
  // hostile ResCount from costing anything.
  int64_t offset = 0;
  int32_t containerCount = 0;
  FindResourceBlock(exePath, offset, containerCount);
  const int64_t resCount = std::min<int64_t>(header.ReadInteger("Header", "ResCount", 0), containerCount);
  if (resCount > limits::kMaxResources)
    return fail(limits::LimitMessage("The number of resources (" + std::to_string(resCount) + ")",
                                     std::to_string(limits::kMaxResources) + " resources"),
                head.Created);
  std::map<int64_t, std::string> named;
  for (const auto& section : header.Sections) {
    if (!SameTextAscii(section.Name, "Header")) continue;
    for (const auto& e : section.Entries) {
      if (e.Key.size() < 4 || !SameTextAscii(e.Key.substr(0, 3), "Res")) continue;
      auto idx = ParseIniInteger(e.Key.substr(3), false);
      if (!idx || *idx < 0 || *idx >= resCount || std::to_string(*idx) != e.Key.substr(3)) continue;
      if (IsPlainFileName(e.Value))
        named[*idx] = folder + e.Value;
      else
        scene.SkippedNames.push_back(e.Value);
    }
  }
  const TExtraction all = ExtractListed(exePath, named, limits::kMaxExtractedBytes, cancel);
  // The header file stays only when the header names itself; every file listed was made by us.
  std::vector<std::string> written = all.Created;
  if (std::find(written.begin(), written.end(), headerPath) == written.end()) DeleteFileIfExists(headerPath);
  if (!all.Error.empty()) return fail(all.Error, written);
  for (const auto& [i, path] : named) {
    if (std::find(written.begin(), written.end(), path) != written.end())
      scene.ResourcePaths.push_back(path);
    else
      scene.FailedNames.push_back(path);
  }
  if (resCount >= 2 && named.count(1)) scene.ProjectPath = named[1];

  scene.Music = header.ReadBool("Header", "Music", false);
  scene.MusicPath = folder + "music" + ExtractFileExt(header.ReadString("Header", "MusicFile", ""));
  scene.MusicVolume = header.ReadInteger("Header", "MusicVolume", 100);
  scene.SoundVolume = header.ReadInteger("Header", "SoundVolume", 100);
  return scene;
}

}  // namespace lumi
