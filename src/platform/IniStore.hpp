#pragma once
// In-memory INI store with the rules every scene text and settings file follows:
// lines are trimmed, ';' starts a comment line, section and key names match without regard to
// case, the last occurrence of a section or key is the one read, booleans are integers
// (any non-zero value is true, written "1"/"0"), a malformed value gives the default.
// Lines longer than limits::kMaxIniLineBytes are not read (SkippedLongLines counts them).
// Sections and keys are found through hash indexes, so reading and loading cost time in
// proportion to the text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumi {

// Hash and equality of names without regard to ASCII case; string views look up strings.
struct TAsciiCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept;
};
struct TAsciiCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};
using TNameIndex = std::unordered_map<std::string, size_t, TAsciiCaseHash, TAsciiCaseEqual>;

class TIniStore {
 public:
  struct Entry {
    std::string Key;
    std::string Value;
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
    TNameIndex KeyIndex = {};  // key -> position in Entries
  };

  // Integers may also be written as 0x hex (the settings file allows it; scene texts do not).
  explicit TIniStore(bool allowHex = false) : AllowHex(allowHex) {}

  // Replaces the whole content by the parsed text (CR LF, LF or CR line ends).
  void LoadFromText(std::string_view text);
  // One section after another, "[Name]" then "Key=Value" lines, CR LF line ends,
  // a blank line between sections.
  std::string Text() const;
  void Clear();
  // Replaces the content by a copy of `other`'s section `name` (nothing when it has none).
  void AssignSection(const TIniStore& other, std::string_view name);

  size_t SectionCount() const { return Sections.size(); }
  bool SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Read freely; change only through the calls above, which keep the indexes.
  std::vector<Section> Sections;
  bool AllowHex;
  // Lines of the last LoadFromText dropped for their length.
  size_t SkippedLongLines() const { return LongLines; }

 private:
  TNameIndex SectionIndex;  // section name -> position in Sections
  size_t LongLines = 0;

  const Section* FindSection(std::string_view name) const;
  Section& SectionForWrite(std::string_view name);
};

// Integer text as the readers accept it: optional sign and decimal digits (or 0x hex when
// allowed), nothing else, within 32 bits. Anything else yields no value.
std::optional<int32_t> ParseIniInteger(std::string_view text, bool allowHex);

bool SameTextAscii(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);
std::string TrimBlanks(std::string_view s);

// Comma text: the list is joined by commas; an item holding a space, a comma or a double quote
// is quoted with inner quotes doubled; an unquoted item ends at a comma or any character <= ' '.
// Edits INI text in place: sets key=value in the last [section] of the text (the one readers see),
// replacing the key's last occurrence or adding it behind the section's last entry, or appends
// the section; comments, blank lines and every other line stay as they are.
std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        const std::string& value);

std::vector<std::string> SplitCommaText(std::string_view text);
std::string JoinCommaText(const std::vector<std::string>& lines);

}  // namespace lumi
