#pragma once
// What the ripple of wave types 2..5 needs of a frame, worked out once. The ripple pattern
// depends on the frame only through the phase, and the phase is a whole number: so per pixel the
// rounded pattern position (as a residue of the cycle) and per row the source row of every
// residue are computed once, and a frame only adds its phase. Pixels whose position lies so close
// to a rounding tie that adding the phase could round differently are marked and computed in
// full. From the same residues follow the rows that every frame rewrites whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/WaveMath.hpp"
#include "engine/RegionLayout.hpp"

namespace lumi {

class TRippleCache {
 public:
  static constexpr int kWaveCount = wave::kWaveCount;
  // Marks on a pixel's residue: its source row may fall outside the region; its position is
  // computed in full.
  static constexpr uint16_t kCheckRegion = 0x8000, kExactPixel = 0xFFFF;

  // The cached rows of one wave.
  struct TWaveRipple {
    bool Usable = false;
    int32_t Cycle = 0;  // |Cycle|
    // rows x Cycle: the source row r + round(CosTable[m mod 360] x A of the row), clamped.
    std::vector<int32_t> SourceRow;
    std::vector<int64_t> NMin, NMax;  // per row: range of the cached rounded positions
    // rows x 4 Cycle: the source rows above as offsets into the source picture (row x Width), per
    // row first for u = 0 .. 2 Cycle - 1 at SourceRow[u mod Cycle] (t >= 0), then at
    // SourceRow[(Cycle - u mod Cycle) mod Cycle] (t < 0). Residue plus phase residue indexes it
    // directly, with no wrap and no second lookup. Empty when too large; SourceRow is used then.
    std::vector<int32_t> Offsets;
  };

  // True while the cache holds what Build made of wave records equal to these.
  bool Current(const wave::TWaveRecords& waves) const;
  // Everything for the layout and the wave records as they are now.
  void Build(const TRegionLayout& layout, const wave::TWaveRecords& waves);

  const TWaveRipple& Wave(int k) const { return Ripples[size_t(k)]; }
  // Row r's residues, one per pixel (kExactPixel outside every cached wave), with kCheckRegion
  // added where the source row may fall outside the region.
  const uint16_t* Residue(int32_t r) const { return Residues.data() + size_t(r) * size_t(Width); }
  // Every frame writes all water pixels of row r and nothing outside its runs, whatever the
  // phase: a cached ripple without sway whose every pixel's source rows lie inside its region,
  // or a run that moves as one block onto its own row with its source rows inside the region.
  bool RowRewritten(int32_t r) const { return RowsRewritten[size_t(r)] != 0; }

 private:
  void FindRewrittenRows(const TRegionLayout& layout, const wave::TWaveRecords& waves);

  std::array<TWaveRipple, kWaveCount> Ripples;
  int32_t Width = 0;
  std::vector<uint16_t> Residues;
  std::vector<uint8_t> RowsRewritten;
  std::array<TWaveParam, kWaveCount> BuiltFor{};
  bool Valid = false;
};

}  // namespace lumi
