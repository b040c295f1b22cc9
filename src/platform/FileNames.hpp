#pragma once
// File names as strings. Names authored on Windows ("D:\x\bell.wav") take '\\', '/' and ':' as
// separators; paths the program builds itself use the system's own (kPathSeparator, os/Files.hpp).
#include <string>
#include <string_view>

namespace lumi {

// Part behind the last separator.
std::string ExtractFileName(std::string_view path);
// Part up to and including the last separator.
std::string ExtractFilePath(std::string_view path);
// From the last dot behind the last separator, dot included; empty without such a dot.
std::string ExtractFileExt(std::string_view path);
// A name a container may give a resource: a plain file name, no separator, not "." or "..",
// not empty, no NUL.
bool IsPlainFileName(std::string_view name);
// A program (or scene file) whose extension is ".EXE" in any letter case runs as the
// stand-alone player and never shows the clock.
bool IsStandAloneName(std::string_view path);

}  // namespace lumi
