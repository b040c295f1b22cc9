/*
 * Turns a scene into one run of bytes: WriteSceneContainer renders the header INI, puts it ahead
 * of the resources' bytes and hands the list to WriteContainer. Names appear only in the INI and
 * are tied to the blocks by position, so both loops must keep the same order.
 */
#include "scene/ContainerWriter.hpp"

#include "platform/IniStore.hpp"
#include "scene/uCommonConst.hpp"
#include "scene/uProjectExtractor.hpp"

namespace lumi {

namespace {
void AppendInt(std::vector<uint8_t>& out, int32_t v) {
  uint8_t b[4];
  WriteLE32(b, v);
  out.insert(out.end(), b, b + 4);
}
}  // namespace

std::vector<uint8_t> WriteContainer(const std::vector<std::vector<uint8_t>>& resources) {
  auto marker = ShiftedResourceMarker();
  std::vector<uint8_t> out(marker.begin(), marker.end());
  AppendInt(out, int32_t(resources.size()));
  for (const auto& r : resources) {
    // The size goes first, so a 5-byte resource adds 9 bytes and an empty one just its 4-byte zero
    // size.
    AppendInt(out, int32_t(r.size()));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

std::string HeaderIniText(const std::vector<TContainerResource>& resources, const TContainerHeader& header) {
  TIniStore ini;
  // The header counts itself: two resources give ResCount 3 and the keys Res0 to Res2.
  ini.WriteInteger("Header", "ResCount", int64_t(resources.size()) + 1);
  ini.WriteString("Header", "Res0", "ZRHeader.dat");
  for (size_t i = 0; i < resources.size(); ++i)
    ini.WriteString("Header", "Res" + std::to_string(i + 1), resources[i].Name);
  ini.WriteBool("Header", "Music", header.Music);
  ini.WriteString("Header", "MusicFile", header.MusicFile);
  ini.WriteInteger("Header", "MusicVolume", header.MusicVolume);
  ini.WriteInteger("Header", "SoundVolume", header.SoundVolume);
  ini.WriteBool("Header", "Sound", header.Sound);
  return ini.Text();
}

std::vector<uint8_t> WriteSceneContainer(const std::vector<TContainerResource>& resources,
                                         const TContainerHeader& header) {
  std::vector<std::vector<uint8_t>> all;
  std::string ini = HeaderIniText(resources, header);
  // Placed first to match Res0, which also makes the count in the container equal ResCount.
  all.emplace_back(ini.begin(), ini.end());
  for (const auto& r : resources) all.push_back(r.Bytes);
  return WriteContainer(all);
}

}  // namespace lumi
