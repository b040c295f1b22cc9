/*
 * Parses INI text into ordered sections and entries, answers typed lookups with a default, and
 * writes the content back as text. Vectors hold the order and hash indexes hold positions in them,
 * so both must change together. The typed readers go through Find and the typed writers through
 * WriteString, which adds a missing section or key. SetIniValue works apart from the store, on the
 * raw text, so that comments survive. SplitCommaText and JoinCommaText convert between a list and
 * one line of text.
 */
#include "platform/IniStore.hpp"

#include <charconv>
#include <limits>

#include "platform/ResourceLimits.hpp"

namespace lumi {

namespace {
// Folds a to z only, whatever the locale; bytes of non-ASCII characters compare as they are.
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
// Without the unsigned cast, bytes above 127 would be negative where char is signed and would be
// trimmed as blanks. NUL counts as blank too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The digits are read as an unsigned 64-bit number, which leaves room to check the 32-bit range
// afterwards and refuses a second sign, as in "--5". Trailing characters also make the text
// invalid.
std::optional<int32_t> ParseIniInteger(std::string_view t, bool allowHex) {
  std::string s = TrimBlanks(t);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  int base = 10;
  if (allowHex && s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches a sign or a "0x" with no digits behind it.
  if (i >= s.size()) return std::nullopt;
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  if (base == 16) {
    // Hex names the 32 bits directly (0xFFFFFFFF is -1).
    if (v > 0xFFFFFFFFull) return std::nullopt;
    int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
    return neg ? -r : r;
  }
  if (neg) {
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    // Negating in 64 bits lets that lowest value through without overflow.
    if (v > uint64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(v));
  }
  if (v > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Must fold case exactly as SameTextAscii does, since names that compare equal have to hash alike.
size_t TAsciiCaseHash::operator()(std::string_view s) const noexcept {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the upper-cased bytes
  for (char c : s) h = (h ^ uint8_t(UpperChar(c))) * 1099511628211ull;
  return size_t(h);
}

bool TAsciiCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return SameTextAscii(a, b);
}

void TIniStore::Clear() {
  Sections.clear();
  SectionIndex.clear();
  LongLines = 0;
}

void TIniStore::LoadFromText(std::string_view text) {
  Clear();
  // A section that occurs again replaces the earlier one, which is only marked here and left out
  // at the end: the sections keep the order of their last occurrences.
  std::vector<Section> parsed;
  // Runs parallel to `parsed`, one flag for each section.
  std::vector<bool> replaced;
  Section* current = nullptr;
  size_t pos = 0;
  // With `<=` an empty text still takes one turn, which sees a blank line; `pos` then passes the
  // size and the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    // Steps over the LF of a CR LF pair so that it does not count as a line of its own.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
    // The length is measured before trimming, so blanks count towards the limit.
    if (raw.size() > limits::kMaxIniLineBytes) {
      ++LongLines;
      continue;
    }
    std::string line = TrimBlanks(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name = TrimBlanks(std::string_view(line).substr(1, line.size() - 2));
      // While parsing, the index holds positions in `parsed`, not in Sections.
      auto [it, fresh] = SectionIndex.try_emplace(name, parsed.size());
      if (!fresh) {
        replaced[it->second] = true;
        parsed[it->second].Entries.clear();
        parsed[it->second].KeyIndex.clear();
        it->second = parsed.size();
      }
      parsed.push_back(Section{std::move(name), {}});
      replaced.push_back(false);
      // Set anew after each push_back, because growing `parsed` may move its sections and leave
      // the old pointer dangling.
      current = &parsed.back();
      continue;
    }
    // Entries ahead of the first section header are dropped, as are lines without '='.
    if (!current) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = TrimBlanks(std::string_view(line).substr(0, eq));
    std::string value = TrimBlanks(std::string_view(line).substr(eq + 1));
    // The key is copied into the index here, so it can still be moved into the entry below. The
    // split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    auto [it, fresh] = current->KeyIndex.try_emplace(key, current->Entries.size());
    if (fresh)
      current->Entries.push_back(Entry{std::move(key), std::move(value)});
    else
      current->Entries[it->second].Value = std::move(value);  // last occurrence wins, in the first's place
  }
  // Leaving out replaced sections shifts positions, so the index is rebuilt. For [A], [B], [A] the
  // kept positions 1 and 2 become 0 and 1, in the order B, A.
  SectionIndex.clear();
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (replaced[i]) continue;
    SectionIndex.emplace(parsed[i].Name, Sections.size());
    Sections.push_back(std::move(parsed[i]));
  }
}

// The copy is taken before Clear so that `other` may be this very store.
void TIniStore::AssignSection(const TIniStore& other, std::string_view name) {
  std::optional<Section> copy;
  if (const Section* s = other.FindSection(name)) copy = *s;
  Clear();
  if (!copy) return;
  SectionIndex.emplace(copy->Name, 0);
  Sections.push_back(std::move(*copy));
}

std::string TIniStore::Text() const {
  std::string out;
  for (size_t i = 0; i < Sections.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += "[" + Sections[i].Name + "]\r\n";
    for (const auto& e : Sections[i].Entries) out += e.Key + "=" + e.Value + "\r\n";
  }
  return out;
}

// The pointer holds only until Sections next changes.
const TIniStore::Section* TIniStore::FindSection(std::string_view name) const {
  auto it = SectionIndex.find(name);
  return it == SectionIndex.end() ? nullptr : &Sections[it->second];
}

// The new position is indexed before push_back, while Sections.size() still equals it. Use the
// reference before adding another section, which may move them all.
TIniStore::Section& TIniStore::SectionForWrite(std::string_view name) {
  auto it = SectionIndex.find(name);
  if (it != SectionIndex.end()) return Sections[it->second];
  SectionIndex.emplace(std::string(name), Sections.size());
  Sections.push_back(Section{std::string(name), {}});
  return Sections.back();
}

// No value means the section or key is absent; a key with nothing behind its '=' gives an empty
// string.
std::optional<std::string> TIniStore::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  auto it = s->KeyIndex.find(key);
  if (it == s->KeyIndex.end()) return std::nullopt;
  return s->Entries[it->second].Value;
}

std::string TIniStore::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
  auto v = Find(section, key);
  return v ? *v : def;
}

int32_t TIniStore::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Find(section, key);
  if (!v) return def;
  auto n = ParseIniInteger(*v, AllowHex);
  return n ? *n : def;
}

// Reads through ReadInteger, so a word such as "true" is malformed and gives the default.
bool TIniStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// An existing key keeps its place and its spelling; only the value changes.
void TIniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = SectionForWrite(section);
  auto [it, fresh] = s.KeyIndex.try_emplace(std::string(key), s.Entries.size());
  if (fresh)
    s.Entries.push_back(Entry{std::string(key), std::string(value)});
  else
    s.Entries[it->second].Value = std::string(value);
}

void TIniStore::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Blanks separate items as commas do, so `a b,c` gives three items, and `"x""y"` gives the single
// item x"y. Outside quotes a NUL ends the text.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> out;
  size_t p = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && text[p] != '\0' && IsBlank(text[p])) ++p;
  };
  skipBlanks();
  while (p < n && text[p] != '\0') {
    std::string item;
    if (text[p] == '"') {
      ++p;
      // A missing closing quote lets the item run to the end of the text.
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      size_t b = p;
      while (p < n && !IsBlank(text[p]) && text[p] != ',') ++p;
      item = std::string(text.substr(b, p - b));
    }
    out.push_back(std::move(item));
    skipBlanks();
    if (p < n && text[p] == ',') {
      // A comma as the last character stands for one more, empty item: "a," gives "a" and "".
      if (p + 1 >= n || text[p + 1] == '\0') out.emplace_back();
      // Consuming the comma guarantees progress even when the item before it was empty.
      do {
        ++p;
      } while (p < n && text[p] != '\0' && IsBlank(text[p]));
    }
  }
  return out;
}

std::string JoinCommaText(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& l = lines[i];
    // Quotes are needed for the characters that would end or alter an unquoted item in
    // SplitCommaText.
    bool quote = false;
    for (char c : l)
      if (IsBlank(c) || c == ',' || c == '"') quote = true;
    if (!quote) {
      out += l;
      continue;
    }
    out += '"';
    for (char c : l) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

namespace {
// Begin and End are offsets into the original text, so an edit can cut around a line and leave the
// rest byte for byte.
struct TLine {
  size_t Begin, End;  // without the line end
  std::string Trimmed;
};

std::vector<TLine> SplitLines(const std::string& text) {
  std::vector<TLine> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back({pos, end, TrimBlanks(std::string_view(text).substr(pos, end - pos))});
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return lines;
}

bool IsSectionLine(const std::string& t) { return t.size() >= 2 && t.front() == '[' && t.back() == ']'; }

}  // namespace

std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        const std::string& value) {
  const std::string newLine = std::string(key) + "=" + value;
  auto lines = SplitLines(text);
  // The search runs on after a match, so the last section of that name is the one edited, matching
  // what LoadFromText keeps.
  long sectionLine = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsSectionLine(lines[i].Trimmed) &&
        SameTextAscii(TrimBlanks(std::string_view(lines[i].Trimmed).substr(1, lines[i].Trimmed.size() - 2)), section))
      sectionLine = long(i);
  // An unfinished last line is closed first, or the new header would be glued to it.
  if (sectionLine < 0) {
    std::string out = text;
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    return out + "[" + std::string(section) + "]\r\n" + newLine + "\r\n";
  }
  // Starting at the header makes a section without entries take the new key directly beneath it.
  long keyLine = -1, lastEntry = sectionLine;
  for (size_t i = size_t(sectionLine) + 1; i < lines.size() && !IsSectionLine(lines[i].Trimmed); ++i) {
    const std::string& t = lines[i].Trimmed;
    if (t.empty() || t[0] == ';') continue;
    // Blank and comment lines do not move this, so a new key lands ahead of any that close the
    // section.
    lastEntry = long(i);
    size_t eq = t.find('=');
    if (eq != std::string::npos && SameTextAscii(TrimBlanks(std::string_view(t).substr(0, eq)), key)) keyLine = long(i);
  }
  if (keyLine >= 0) {
    const TLine& l = lines[size_t(keyLine)];
    // Replaces the whole line, indentation and key spelling included, but keeps its line end.
    return text.substr(0, l.Begin) + newLine + text.substr(l.End);
  }
  const TLine& l = lines[size_t(lastEntry)];
  std::string tail = text.substr(l.End);
  std::string lineEnd = "\r\n";
  // The last entry ends the text without a line end, so one is added before the new line.
  if (tail.empty()) return text + lineEnd + newLine + lineEnd;
  // Insert behind the entry's own line end.
  size_t after = l.End + ((text[l.End] == '\r' && l.End + 1 < text.size() && text[l.End + 1] == '\n') ? 2 : 1);
  // For "[A]\nx=1\n\n[B]" and y=2 in A, the entry ends at 7 and `after` is 8, so the new line goes
  // between x=1 and the blank line.
  return text.substr(0, after) + newLine + lineEnd + text.substr(after);
}

}  // namespace lumi
