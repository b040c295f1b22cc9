#include "platform/TextCodec.hpp"

#include <array>
#include <cstdint>

namespace lumi {

namespace {
// Code points of 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which are
// passed through as the C1 control of the same number.
constexpr uint16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<uint8_t>(ch);
    uint32_t cp = b;
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) cp = kHigh[b - 0x80];
    Append(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  // The UTF-8 form of every byte 0x80..0xFF; a sequence converts back only when it is one of them.
  static const std::array<std::string, 128> kForms = [] {
    std::array<std::string, 128> forms;
    for (int c = 0x80; c <= 0xFF; ++c) forms[size_t(c - 0x80)] = Cp1252ToUtf8(std::string(1, char(c)));
    return forms;
  }();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = uint8_t(text[i]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len <= 1 || i + len > text.size()) {
      out += text[i++];
      continue;
    }
    const std::string_view seq = text.substr(i, len);
    char found = '?';
    for (size_t k = 0; k < kForms.size(); ++k)
      if (kForms[k] == seq) found = char(0x80 + k);
    out += found;
    i += len;
  }
  return out;
}

std::string EscapeControlBytes(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace lumi
