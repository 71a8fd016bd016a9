/*
 * Checks the argument parser on lists of arguments alone, without running the program. Each test
 * goes through `parse` and looks at one side of the result: the options taken, the problem
 * reported, or the action chosen. The tests share no state, and the bad and the action cases are
 * tables, so a new rule usually needs one more row. The problem texts are compared whole, so a
 * changed wording must be changed here too.
 */
#include "command_line/arguments.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

// Takes a vector so that a test can write its arguments as a braced list. The views point to
// string literals, which outlive the vector and the result.
ParsedArguments parse(std::vector<std::string_view> arguments) {
  return parseArguments(arguments);
}

TEST(Arguments, TakeEveryOptionInBothSpellings) {
  // A value in the next argument is taken whatever it looks like: "-x in a title" is a title
  // despite its dash, and "" is a second, empty line rather than a missing one.
  const ParsedArguments parsed = parse({"--draft", "--title", "-x in a title", "--line=Side A",
                                        "--line", "", "--printer=unix:/tmp/p"});
  ASSERT_EQ(parsed.problem, "");
  EXPECT_TRUE(parsed.options.draft);
  EXPECT_EQ(parsed.options.title, "-x in a title");
  EXPECT_EQ(parsed.options.lines, (std::vector<std::string>{"Side A", ""}));
  EXPECT_EQ(parsed.options.printer, "unix:/tmp/p");
  EXPECT_FALSE(parsed.options.output);

  // "-" is accepted as the value of --from and -o, though on its own it is an unexpected argument
  // in the table of problems below.
  const ParsedArguments batch = parse({"--from", "-", "-o", "-", "--encoding=CP850"});
  ASSERT_EQ(batch.problem, "");
  EXPECT_EQ(batch.options.from, "-");
  EXPECT_EQ(batch.options.encoding, "CP850");
  EXPECT_EQ(batch.options.output, "-");
  EXPECT_FALSE(batch.options.draft);

  const ParsedArguments front = parse(
      {"--tracks", "a.cue", "--front", "--front-title=Doolittle", "--front-performer", "Pixies"});
  ASSERT_EQ(front.problem, "");
  EXPECT_TRUE(front.options.front);
  EXPECT_EQ(front.options.frontTitle, "Doolittle");
  EXPECT_EQ(front.options.frontPerformer, "Pixies");
  EXPECT_FALSE(parse({"--title", "a"}).options.front);

  // Nothing after the equals sign is an empty value, unlike a final "--title", which is refused
  // for lacking one.
  const ParsedArguments empty = parse({"--title="});
  ASSERT_EQ(empty.problem, "");
  EXPECT_EQ(empty.options.title, "");
}

struct ProblemCase {
  std::vector<std::string_view> arguments;
  std::string problem;
};

TEST(Arguments, SayWhatWasWrong) {
  // Each list has one expected message. An unknown option is named without its value ('--colour'
  // for "--colour=red"), and an escape byte is shown as '?'. After "--" everything is an operand,
  // even "--draft" or a second "--". Options such as --times and --front-title are complete in
  // themselves but refused without the option they depend on.
  const ProblemCase cases[] = {
      {{"-h"}, "unknown option '-h'"},
      {{"--title", "x", "--colour=red"}, "unknown option '--colour'"},
      {{"title"}, "unexpected argument 'title'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--title", "x", "\x1b[2J"}, "unexpected argument '?[2J'"},
      {{"--title"}, "option '--title' needs a value"},
      {{"--title", "a", "--title", "b"}, "option '--title' given twice"},
      {{"--title", "a", "--times"}, "--times needs --tracks"},
      {{"--draft=yes", "--title", "a"}, "option '--draft' takes no value"},
      {{"--preview=no", "--title", "a"}, "option '--preview' takes no value"},
      {{"--printers", "--title", "a"}, "option '--printers' stands alone"},
      {{"--line", "a"}, "--line needs --title"},
      {{"--front=yes", "--title", "a"}, "option '--front' takes no value"},
      {{"--title", "a", "--front-title", "b"}, "--front-title needs --front"},
      {{"--from", "f.csv", "--front-performer", "b"}, "--front-performer needs --front"},
      {{"--front", "--title", "a", "--front-title", "b", "--front-title", "c"},
       "option '--front-title' given twice"},
      {{"--title", "a", "--encoding", "latin1"}, "--encoding needs --from or --tracks"},
      {{"--draft"}, "--title, --from or --tracks is needed"},
      {{"--preview"}, "--title, --from or --tracks is needed"},
      {{"--tracks", "a.cue", "--from", "f.csv"}, "--tracks cannot be used with --from or --line"},
      {{"--tracks", "a.cue", "--title", "t", "--line", "x"},
       "--tracks cannot be used with --from or --line"},
      {{"--title", "a", "--", "--draft"}, "unexpected argument '--draft'"},
      {{"--", "x"}, "unexpected argument 'x'"},
      {{"--title", "a", "--", "--"}, "unexpected argument '--'"},
      {{"--from", "f.csv", "--title", "a"}, "--from cannot be used with --title or --line"},
      {{"--title", "a", "--printer", "file:x", "-o", "y"},
       "--printer and -o cannot be used together"},
  };
  for (const ProblemCase& c : cases) {
    // front() needs a case with at least one argument, which every row above has. The table of
    // actions holds an empty list and so prints the whole vector instead.
    EXPECT_EQ(parse(c.arguments).problem, c.problem) << c.arguments.front();
  }
}

struct ActionCase {
  std::vector<std::string_view> arguments;
  Action action;
};

// --help or --version anywhere wins, over any problem too; `--` alone is no
// option at all.
TEST(Arguments, FollowTheGnuHabits) {
  // In the --help and --version rows the problem must be empty as well: "--bogus" and a "--title"
  // without its value go unreported there. With "--version" before "--help" the version is shown.
  // An empty list, or "--" alone, starts the dialogue.
  const ActionCase cases[] = {
      {{}, Action::kDialogue},
      {{"--"}, Action::kDialogue},
      {{"--title", "a", "--help"}, Action::kHelp},
      {{"--bogus", "x", "--help"}, Action::kHelp},
      {{"--version", "--title"}, Action::kVersion},
      {{"--version", "--help"}, Action::kVersion},
      {{"--printers"}, Action::kPrinters},
      {{"--title", "a"}, Action::kInsert},
      {{"--title", "--help"}, Action::kInsert},  // a title, as given
  };
  for (const ActionCase& c : cases) {
    const ParsedArguments parsed = parse(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.problem, "") << testing::PrintToString(c.arguments);
  }
  // Repeating is harmless for a flag, while a second --title is a problem in the table above.
  const ParsedArguments twice =
      parse({"--draft", "--title", "a", "--draft", "--preview", "--preview"});
  EXPECT_EQ(twice.problem, "") << "a flag given twice counts once";
  EXPECT_TRUE(twice.options.draft);
  EXPECT_TRUE(twice.options.preview);
  const ParsedArguments tracks =
      parse({"--tracks=Surfer Rosa.cue", "--title", "Pixies", "--preview"});
  ASSERT_EQ(tracks.problem, "");
  EXPECT_EQ(tracks.options.tracks, std::vector<std::string>{"Surfer Rosa.cue"});
  EXPECT_EQ(tracks.options.title, "Pixies");
  // The discs of a set, in the order given.
  const ParsedArguments set = parse({"--tracks", "cd1/", "--times", "--tracks=cd2.cue"});
  ASSERT_EQ(set.problem, "");
  EXPECT_EQ(set.options.tracks, (std::vector<std::string>{"cd1/", "cd2.cue"}));
  EXPECT_TRUE(set.options.times);
  // A closing "--" with nothing after it changes nothing about the options before it.
  EXPECT_EQ(parse({"--title", "a", "--"}).options.title, "a");
}

}  // namespace
}  // namespace cdinsert::command_line
