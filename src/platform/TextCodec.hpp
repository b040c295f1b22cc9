#pragma once
#include <string>
#include <string_view>

namespace lumi {
// Single-byte Windows-1252 text (as scene files carry it) to UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
}  // namespace lumi
