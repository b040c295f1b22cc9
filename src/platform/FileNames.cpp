/*
 * Splits and checks path strings without touching the file system. ExtractFilePath and
 * ExtractFileName cut at the same point, just behind the last separator, so joining their results
 * gives back the input. The stand-alone test builds on ExtractFileExt.
 */
#include "platform/FileNames.hpp"

#include "platform/IniStore.hpp"

namespace lumi {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

size_t AfterLastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}
}  // namespace

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(AfterLastSeparator(path))); }

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, AfterLastSeparator(path))); }

std::string ExtractFileExt(std::string_view path) {
  size_t start = AfterLastSeparator(path);
  size_t dot = path.rfind('.');
  // A dot in a folder name does not count: in "a.b/c" the dot is at 1 but the name starts at 4, so
  // the result is empty.
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(path.substr(dot));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool IsStandAloneName(std::string_view path) { return UpperAscii(ExtractFileExt(path)) == ".EXE"; }

}  // namespace lumi
