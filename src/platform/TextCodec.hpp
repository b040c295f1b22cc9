#pragma once
#include <string>
#include <string_view>

namespace lumi {
// Single-byte Windows-1252 text (as scene files carry it) to UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
// UTF-8 to Windows-1252: a character the code page lacks becomes '?'; bytes that are not UTF-8
// are taken as Windows-1252 already.
std::string Utf8ToCp1252(std::string_view text);
// Text safe to print on a terminal: control bytes (below 0x20, and 0x7F) as \xHH and the
// backslash doubled; everything else as it is.
std::string EscapeControlBytes(std::string_view text);
}  // namespace lumi
