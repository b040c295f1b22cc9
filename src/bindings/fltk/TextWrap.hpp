#pragma once
// Word wrapping for labels that FLTK 1.3 would wrap at its own line pitch and cut through the
// last line.
#include <functional>
#include <string>
#include <vector>

namespace lumi {

// The lines of `text` no wider than `width` by `measure`: breaks at spaces, keeps the text's own
// line breaks (LF, CR LF or CR), drops the spaces where a line was broken, and splits a word that
// is wider than a line between UTF-8 characters.
std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure);

}  // namespace lumi
