#pragma once
// Word wrapping for labels that FLTK 1.3 would wrap at its own line pitch and cut through the
// last line.
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace lumi {

// The lines of `text` no wider than `width` by `measure`: breaks at spaces, keeps the text's own
// line breaks (LF, CR LF or CR), drops the spaces where a line was broken, and splits a word that
// is wider than a line between UTF-8 characters.
std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure);

// Text wrapped to fit a box: the font size it is drawn at, the distance from one line to the
// next, the lines, and whether the text went on beyond the last of them.
struct TFittedText {
  int Size = 0;
  int Pitch = 0;
  std::vector<std::string> Lines;
  bool Cut = false;
};

// The mark at the end of a text that does not fit whole.
inline constexpr char kEllipsis[] = "...";

// `text` wrapped to `width` at the first of `sizes` (largest first) at which all its lines fit in
// `height`, `pitchOf(size)` apart. Where none is small enough: at the last size, as many lines as
// fit, the last of them shortened as far as needed to end in kEllipsis. `measure(size, s)` is the
// width of `s` at `size`.
TFittedText FitText(const std::string& text, double width, int height, std::span<const int> sizes,
                    const std::function<double(int, const std::string&)>& measure,
                    const std::function<int(int)>& pitchOf);

}  // namespace lumi
