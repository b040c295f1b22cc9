#include "platform/IniStore.hpp"

#include <charconv>
#include <limits>

namespace lumi {

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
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
    if (v > uint64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(v));
  }
  if (v > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return static_cast<int32_t>(v);
}

void TIniStore::LoadFromText(std::string_view text) {
  Sections.clear();
  Section* current = nullptr;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line = TrimBlanks(text.substr(pos, end - pos));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name = TrimBlanks(std::string_view(line).substr(1, line.size() - 2));
      // A section that occurs again replaces the earlier one: only the last occurrence is read.
      for (size_t i = 0; i < Sections.size(); ++i) {
        if (SameTextAscii(Sections[i].Name, name)) {
          Sections.erase(Sections.begin() + long(i));
          break;
        }
      }
      Sections.push_back(Section{name, {}});
      current = &Sections.back();
      continue;
    }
    if (!current) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = TrimBlanks(std::string_view(line).substr(0, eq));
    std::string value = TrimBlanks(std::string_view(line).substr(eq + 1));
    bool replaced = false;
    for (auto& e : current->Entries) {
      if (SameTextAscii(e.Key, key)) {
        e.Value = value;  // last occurrence wins
        replaced = true;
        break;
      }
    }
    if (!replaced) current->Entries.push_back(Entry{key, value});
  }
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

const TIniStore::Section* TIniStore::FindSection(std::string_view name) const {
  for (const auto& s : Sections)
    if (SameTextAscii(s.Name, name)) return &s;
  return nullptr;
}

TIniStore::Section& TIniStore::SectionForWrite(std::string_view name) {
  for (auto& s : Sections)
    if (SameTextAscii(s.Name, name)) return s;
  Sections.push_back(Section{std::string(name), {}});
  return Sections.back();
}

std::optional<std::string> TIniStore::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& e : s->Entries)
    if (SameTextAscii(e.Key, key)) return e.Value;
  return std::nullopt;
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

bool TIniStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = SectionForWrite(section);
  for (auto& e : s.Entries) {
    if (SameTextAscii(e.Key, key)) {
      e.Value = std::string(value);
      return;
    }
  }
  s.Entries.push_back(Entry{std::string(key), std::string(value)});
}

void TIniStore::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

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
      if (p + 1 >= n || text[p + 1] == '\0') out.emplace_back();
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
  long sectionLine = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsSectionLine(lines[i].Trimmed) &&
        SameTextAscii(TrimBlanks(std::string_view(lines[i].Trimmed).substr(1, lines[i].Trimmed.size() - 2)), section))
      sectionLine = long(i);
  if (sectionLine < 0) {
    std::string out = text;
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    return out + "[" + std::string(section) + "]\r\n" + newLine + "\r\n";
  }
  long keyLine = -1, lastEntry = sectionLine;
  for (size_t i = size_t(sectionLine) + 1; i < lines.size() && !IsSectionLine(lines[i].Trimmed); ++i) {
    const std::string& t = lines[i].Trimmed;
    if (t.empty() || t[0] == ';') continue;
    lastEntry = long(i);
    size_t eq = t.find('=');
    if (eq != std::string::npos && SameTextAscii(TrimBlanks(std::string_view(t).substr(0, eq)), key)) keyLine = long(i);
  }
  if (keyLine >= 0) {
    const TLine& l = lines[size_t(keyLine)];
    return text.substr(0, l.Begin) + newLine + text.substr(l.End);
  }
  const TLine& l = lines[size_t(lastEntry)];
  std::string tail = text.substr(l.End);
  std::string lineEnd = "\r\n";
  if (tail.empty()) return text + lineEnd + newLine + lineEnd;
  // Insert behind the entry's own line end.
  size_t after = l.End + ((text[l.End] == '\r' && l.End + 1 < text.size() && text[l.End + 1] == '\n') ? 2 : 1);
  return text.substr(0, after) + newLine + lineEnd + text.substr(after);
}

}  // namespace lumi
