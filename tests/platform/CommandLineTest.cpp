/*
 * Checks a command-line option table by parsing short argument lists and comparing the outcome.
 * One helper builds the same three rows for each test, and their callbacks write into a plain
 * struct that the tests read after parsing. Operands come back from the parse itself, failures as
 * exceptions whose exact text is compared, and the help text is built from the same rows.
 */
#include <gtest/gtest.h>

#include "platform/CommandLine.hpp"

namespace lumi {
namespace {

struct TParsed {
  std::string File;
  // Zero lies outside the accepted range 1 to 9, so it can only mean that no count was parsed.
  int64_t Count = 0;
  bool Quiet = false;
};

// The callbacks hold p by reference, so it must outlive the returned table. The closing true makes
// --file required: parsing "-q" alone throws, and the synopsis shows the other two rows in
// brackets.
TOptionTable Table(TParsed& p, TOptionTable::TUnknown unknown = TOptionTable::TUnknown::Error) {
  return TOptionTable({{{"--file", "-f"}, "FILE", "the file", [&p](const std::string& v) { p.File = v; }, true},
                       {{"--count"}, "N", "how many\nof them",
                        [&p](const std::string& v) { p.Count = ParseOptionNumber(v, "--count", 1, 9); }},
                       {{"-q"}, "", "quiet", [&p](const std::string&) { p.Quiet = true; }}},
                      unknown);
}

TEST(OptionTable, ParsesValuesSwitchesAndOperandsInOrder) {
  TParsed p;
  const auto rest = Table(p).Parse({"a", "-f", "x.scr", "--count=3", "b", "-q"});
  EXPECT_EQ(rest, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.File, "x.scr");
  EXPECT_EQ(p.Count, 3);
  EXPECT_TRUE(p.Quiet);

  // Unknown options go to the operands when the table says so (the player's host switches).
  TParsed q;
  EXPECT_EQ(Table(q, TOptionTable::TUnknown::Operand).Parse({"/S", "-S", "--file=y"}),
            (std::vector<std::string>{"/S", "-S"}));
  EXPECT_EQ(q.File, "y");

  // Or only those that are no long option: a misspelt "--x" is an error naming it.
  TParsed r;
  const TOptionTable hostSwitches = Table(r, TOptionTable::TUnknown::OperandUnlessLong);
  EXPECT_EQ(hostSwitches.Parse({"/S", "-S", "-f", "z"}), (std::vector<std::string>{"/S", "-S"}));
  for (const char* longOne : {"--scenes", "--fil=x"}) {
    try {
      hostSwitches.Parse({"-f", "z", longOne});
      ADD_FAILURE() << "accepted " << longOne;
    } catch (const EOptionError& e) {
      // The message leaves out the value: "--fil=x" is cut at '=' to "--fil", while "--scenes" has
      // none, so find gives npos and substr keeps it whole.
      const std::string name = std::string(longOne).substr(0, std::string(longOne).find('='));
      EXPECT_EQ(std::string(e.what()), "unknown option '" + name + "'");
    }
  }
}

TEST(OptionTable, RefusesWhatItCannotUse) {
  // Where another argument is at fault, "-f a" is given too, so the missing required option cannot
  // be the error reported.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--file"}, "--file needs a value"},
      {{"--file="}, "--file needs a value"},
      {{"-f", "a", "--count", "0"}, "--count must be a whole number from 1 to 9, not '0'"},
      {{"-f", "a", "--count", "2x"}, "--count must be a whole number from 1 to 9, not '2x'"},
      {{"-f", "a", "--loud"}, "unexpected argument '--loud'"},
      {{"-q"}, "--file is required"},
      {{"-q=1", "-f", "a"}, "unexpected argument '-q=1'"},
  };
  for (const auto& [args, message] : cases) {
    TParsed p;
    try {
      Table(p).Parse(args);
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const EOptionError& e) {
      EXPECT_EQ(std::string(e.what()), message) << args[0];
    }
  }
}

TEST(OptionTable, HelpAndSynopsisComeFromTheRows) {
  TParsed p;
  const TOptionTable t = Table(p);
  EXPECT_EQ(t.Synopsis(), "--file FILE [--count N] [-q]");
  // Descriptions start two spaces after the widest row, at column 19 here, and a line break in one
  // continues at that column.
  EXPECT_EQ(t.Help(),
            "  --file, -f FILE  the file\n"
            "  --count N        how many\n"
            "                   of them\n"
            "  -q               quiet\n");
}

}  // namespace
}  // namespace lumi
