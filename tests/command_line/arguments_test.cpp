#include "command_line/arguments.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

ParsedArguments parse(std::vector<std::string_view> arguments) {
  return parseArguments(arguments);
}

TEST(Arguments, TakeEveryOptionInBothSpellings) {
  const ParsedArguments parsed = parse({"--draft", "--title", "-x in a title", "--line=Side A",
                                        "--line", "", "--printer=unix:/tmp/p"});
  ASSERT_EQ(parsed.problem, "");
  EXPECT_TRUE(parsed.options.draft);
  EXPECT_EQ(parsed.options.title, "-x in a title");
  EXPECT_EQ(parsed.options.lines, (std::vector<std::string>{"Side A", ""}));
  EXPECT_EQ(parsed.options.printer, "unix:/tmp/p");
  EXPECT_FALSE(parsed.options.output);

  const ParsedArguments batch = parse({"--from", "-", "-o", "-"});
  ASSERT_EQ(batch.problem, "");
  EXPECT_EQ(batch.options.from, "-");
  EXPECT_EQ(batch.options.output, "-");
  EXPECT_FALSE(batch.options.draft);

  const ParsedArguments empty = parse({"--title="});
  ASSERT_EQ(empty.problem, "");
  EXPECT_EQ(empty.options.title, "");
}

struct ProblemCase {
  std::vector<std::string_view> arguments;
  std::string problem;
};

TEST(Arguments, SayWhatWasWrong) {
  const ProblemCase cases[] = {
      {{"-h"}, "unknown option '-h'"},
      {{"--title", "x", "--colour=red"}, "unknown option '--colour'"},
      {{"title"}, "unexpected argument 'title'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--title", "x", "\x1b[2J"}, "unexpected argument '?[2J'"},
      {{"--title"}, "option '--title' needs a value"},
      {{"--title", "a", "--title", "b"}, "option '--title' given twice"},
      {{"--draft", "--draft", "--title", "a"}, "option '--draft' given twice"},
      {{"--draft=yes", "--title", "a"}, "option '--draft' takes no value"},
      {{"--title", "a", "--help"}, "option '--help' stands alone"},
      {{"--printers", "--title", "a"}, "option '--printers' stands alone"},
      {{"--line", "a"}, "--line needs --title"},
      {{"--draft"}, "--title or --from is needed"},
      {{"--from", "f.csv", "--title", "a"}, "--from cannot be used with --title or --line"},
      {{"--title", "a", "--printer", "file:x", "-o", "y"},
       "--printer and -o cannot be used together"},
  };
  for (const ProblemCase& c : cases) {
    EXPECT_EQ(parse(c.arguments).problem, c.problem) << c.arguments.front();
  }
}

}  // namespace
}  // namespace cdinsert::command_line
