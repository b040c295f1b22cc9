#include "bindings/fltk/TextWrap.hpp"

#include <algorithm>

namespace lumi {

namespace {

size_t Utf8Next(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

void WrapParagraph(const std::string& para, double width, const std::function<double(const std::string&)>& measure,
                   std::vector<std::string>& lines) {
  const size_t first = lines.size();
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    const size_t gap = i;
    while (i < para.size() && para[i] == ' ') ++i;
    if (i == para.size()) break;  // spaces at the end of a line take no room
    size_t end = para.find(' ', i);
    if (end == std::string::npos) end = para.size();
    const std::string word = para.substr(i, end - i);
    const std::string joined = line.empty() ? word : line + para.substr(gap, i - gap) + word;
    if (measure(joined) <= width) {
      line = joined;
      i = end;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(line);
      line.clear();
      continue;  // the word starts the next line
    }
    // A word wider than the line: as many characters as fit, at least one.
    size_t cut = Utf8Next(word, 0);
    while (cut < word.size()) {
      const size_t next = Utf8Next(word, cut);
      if (measure(word.substr(0, next)) > width) break;
      cut = next;
    }
    lines.push_back(word.substr(0, cut));
    i += cut;
  }
  // A blank paragraph is a blank line; a word split at the very end leaves nothing over.
  if (!line.empty() || lines.size() == first) lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("\r\n", start);
    WrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width, measure,
                  lines);
    if (end == std::string::npos) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

TFittedText FitText(const std::string& text, double width, int height, std::span<const int> sizes,
                    const std::function<double(int, const std::string&)>& measure,
                    const std::function<int(int)>& pitchOf) {
  TFittedText fitted;
  for (const int size : sizes) {
    fitted.Size = size;
    fitted.Pitch = std::max(1, pitchOf(size));
    fitted.Lines = WrapText(text, width, [&](const std::string& s) { return measure(size, s); });
    if (int(fitted.Lines.size()) * fitted.Pitch <= height) return fitted;
  }
  const size_t room = size_t(std::max(1, height / std::max(1, fitted.Pitch)));
  if (fitted.Lines.size() <= room) return fitted;
  fitted.Lines.resize(room);
  fitted.Cut = true;
  // Whole characters come off the end until the mark fits behind what is left.
  std::string& last = fitted.Lines.back();
  const auto fits = [&] { return measure(fitted.Size, last + kEllipsis) <= width; };
  while (!last.empty() && !fits()) {
    size_t cut = last.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(last[cut]) & 0xC0) == 0x80) --cut;
    last.resize(cut);
  }
  while (!last.empty() && last.back() == ' ') last.pop_back();
  last += kEllipsis;
  return fitted;
}

}  // namespace lumi
