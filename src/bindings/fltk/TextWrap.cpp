#include "bindings/fltk/TextWrap.hpp"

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

}  // namespace lumi
