/*
 * Turns arguments into calls of the table's Apply functions and formats the same table as usage
 * text. Parse works left to right, applying each option as soon as its value is known, and checks
 * for required options last. An exception therefore leaves the effects of earlier options in
 * place.
 */
#include "platform/CommandLine.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace lumi {

const TOption* TOptionTable::Find(const std::string& name) const {
  for (const TOption& o : Options)
    if (std::find(o.Names.begin(), o.Names.end(), name) != o.Names.end()) return &o;
  return nullptr;
}

std::vector<std::string> TOptionTable::Parse(const std::vector<std::string>& args) const {
  std::vector<std::string> operands;
  // Rows, not spellings, are recorded, so any of an option's names satisfies Required.
  std::set<const TOption*> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name = a;
    std::string value;
    bool inlineValue = false;
    const TOption* option = Find(a);
    // The whole argument was looked up first; only then is it split, at the first '=', so
    // "--a=b=c" yields the value "b=c".
    if (!option && a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      name = a.substr(0, a.find('='));
      option = Find(name);
      if (option && !option->Value.empty()) {
        value = a.substr(a.find('=') + 1);
        inlineValue = true;
      } else {
        // A switch given a value, as in "--name=x", counts as unknown.
        option = nullptr;
      }
    }
    if (!option) {
      // A lone "-" is an operand in every mode.
      if (a.size() > 1 && a[0] == '-' && Unknown == TUnknown::Error)
        throw EOptionError("unexpected argument '" + a + "'");
      if (a.size() > 2 && a.rfind("--", 0) == 0 && Unknown == TUnknown::OperandUnlessLong)
        throw EOptionError("unknown option '" + name + "'");
      operands.push_back(a);
      continue;
    }
    if (!option->Value.empty() && !inlineValue) {
      if (i + 1 >= args.size()) throw EOptionError(name + " needs a value");
      // The next argument is taken even if it starts with '-', which lets negative numbers
      // through.
      value = args[++i];
    }
    // Catches "--name=" and an empty next argument.
    if (!option->Value.empty() && value.empty()) throw EOptionError(name + " needs a value");
    option->Apply(value);
    seen.insert(option);
  }
  for (const TOption& o : Options)
    if (o.Required && !seen.count(&o)) throw EOptionError(o.Names.front() + " is required");
  return operands;
}

std::string TOptionTable::Synopsis() const {
  std::string out;
  for (const TOption& o : Options) {
    std::string item = o.Names.front() + (o.Value.empty() ? "" : " " + o.Value);
    if (!out.empty()) out += ' ';
    out += o.Required ? item : "[" + item + "]";
  }
  return out;
}

std::string TOptionTable::Help() const {
  std::vector<std::string> heads;
  size_t width = 0;
  for (const TOption& o : Options) {
    std::string head;
    for (const std::string& n : o.Names) head += (head.empty() ? "" : ", ") + n;
    if (!o.Value.empty()) head += " " + o.Value;
    width = std::max(width, head.size());
    heads.push_back(head);
  }
  std::string out;
  for (size_t i = 0; i < Options.size(); ++i) {
    // Two leading spaces plus the two-space gap make the 4, so continued lines align with the
    // first.
    const std::string pad(width + 4, ' ');
    std::string help = Options[i].Help;
    for (size_t p = help.find('\n'); p != std::string::npos; p = help.find('\n', p + 1)) help.insert(p + 1, pad);
    out += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + help + "\n";
  }
  return out;
}

int64_t ParseOptionNumber(const std::string& text, const std::string& what, int64_t lo, int64_t hi) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // On overflow strtoll returns the nearest limit, which could lie within lo..hi, so errno is
  // checked too. Empty text needs its own test because *end is '\0' there as well.
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw EOptionError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       ", not '" + text + "'");
  return v;
}

}  // namespace lumi
