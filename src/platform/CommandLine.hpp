#pragma once
// A program's options as one table of data, from which both the parsing of its arguments and its
// --help text come: each option has its names, the name of its value (none for a switch), one
// line of help and what it does with the value.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumi {

// An argument the table cannot take; the message says which and why.
class EOptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct TOption {
  std::vector<std::string> Names;  // "--scene", "-root": every spelling the option answers to
  std::string Value;               // "FILE" for an option that takes a value; empty for a switch
  std::string Help;                // one line; '\n' continues it on the next line of the help
  // Called with the value (empty for a switch); throws EOptionError for a value it cannot use.
  std::function<void(const std::string& value)> Apply;
  bool Required = false;  // shown without brackets in the synopsis; checked by Parse
};

class TOptionTable {
 public:
  // What an argument that looks like an option ("-x", "--x") but is in no row becomes: an error,
  // an operand, or an operand only when it is not a long option ("-x" and "/x" are operands,
  // "--x" is an error: a screen-saver host's switches pass, a misspelt option does not).
  enum class TUnknown { Error, Operand, OperandUnlessLong };

  explicit TOptionTable(std::vector<TOption> options, TUnknown unknown = TUnknown::Error)
      : Options(std::move(options)), Unknown(unknown) {}

  // Applies every option in order ("--name VALUE" or "--name=VALUE") and returns the other
  // arguments in order. Throws EOptionError for a missing value, an unknown option (when such are
  // errors) or a required option that is missing.
  std::vector<std::string> Parse(const std::vector<std::string>& args) const;
  // "--frames N --out DIR [--size WxH] [--no-stretch]": the options in table order.
  std::string Synopsis() const;
  // One row per option: its names and value, then its help, aligned.
  std::string Help() const;

 private:
  const TOption* Find(const std::string& name) const;
  std::vector<TOption> Options;
  TUnknown Unknown;
};

// A whole number from lo to hi, or EOptionError("<what> must be a whole number from lo to hi, not
// '<text>'").
int64_t ParseOptionNumber(const std::string& text, const std::string& what, int64_t lo, int64_t hi);

}  // namespace lumi
