/*
 * Checks what the program does before any dialogue: information options, bad arguments, windows
 * that are too small, no terminal at all, and printer settings it refuses. Runs on a
 * pseudo-terminal also show whether the screen or the modes were touched; captured runs without
 * one keep standard output and standard error apart. In these cases status 1 goes with failed
 * output or an unusable terminal, and status 2 with bad arguments or settings.
 */
#include <sys/wait.h>

#include <algorithm>

#include "support/captured_run.h"
#include "support/program_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

// Exactly one newline, and that at the end: "a\n" passes, while "", "a" and "a\nb\n" fail. The
// empty test comes first because back() on an empty string is undefined.
bool isOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

// Rows are joined with newlines, so a search finds a text only if it stands whole on one row.
std::string screenText(const PtySession& s) {
  std::string all;
  for (const std::string& row : s.rows()) all += row + "\n";
  return all;
}

// Nothing was drawn and the terminal's modes are as they were.
void expectTerminalUntouched(const PtySession& s) {
  // Counting bytes is stricter than looking for a blank screen: an escape sequence that leaves no
  // visible mark fails this too.
  EXPECT_EQ(s.outputBytes(), 0u) << s.screen().dump();
  EXPECT_TRUE(sameModes(s.initialModes(), s.modes()));
}

struct InfoCase {
  const char* name;
  const char* argument;
  std::string shows;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of its type; a failure then shows the case's name instead of raw bytes.
void PrintTo(const InfoCase& c, std::ostream* out) {
  *out << c.name;
}

class InfoOption : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoOption, PrintsToStandardOutputAndLeavesTheTerminalAlone) {
  PtySession s(programOptions({}, {GetParam().argument}));
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_NE(screenText(s).find(GetParam().shows), std::string::npos) << s.screen().dump();
  EXPECT_TRUE(sameModes(s.initialModes(), s.modes()));
  EXPECT_EQ(s.cursor().visible, s.initialCursor().visible);
  EXPECT_EQ(s.cursor().shape, s.initialCursor().shape);
  EXPECT_EQ(s.errorOutput(), "");

  // The same option again with no terminal: the text has to reach standard output there too, with
  // nothing on standard error.
  CapturedRun piped = runWithoutTerminal({kProgram, GetParam().argument});
  // The status may be absent, so it is tested before it is read, and WEXITSTATUS means something
  // only after WIFEXITED holds. A run killed by a signal stops here with its status described.
  ASSERT_TRUE(piped.status && WIFEXITED(*piped.status)) << describeStatus(piped.status);
  EXPECT_EQ(WEXITSTATUS(*piped.status), 0);
  EXPECT_NE(piped.out.find(GetParam().shows), std::string::npos) << piped.out;
  EXPECT_EQ(piped.err, "");
}

INSTANTIATE_TEST_SUITE_P(Startup, InfoOption,
                         testing::Values(InfoCase{"Help", "--help", "cdinsert"},
                                         InfoCase{"HelpNamesTheCupsForms", "--help", "cups:QUEUE"},
                                         InfoCase{"HelpNamesPrintAtFullSize", "--help",
                                                  "print:QUEUE"},
                                         InfoCase{"HelpNamesTheListing", "--help", "--printers"},
                                         InfoCase{"HelpNamesTheWayOut", "--help",
                                                  "Ctrl-\\ (Ctrl-Break) ends cdinsert at any time"},
                                         InfoCase{"Version", "--version", kVersion}),
                         CaseName());

// --help and --version whose standard output fails: full, or closed.
TEST_P(InfoOption, FailsWithStatus1WhenItsOutputFails) {
  // Writes to /dev/full fail for lack of space; ">&-" starts the program with descriptor 1 closed.
  for (const char* redirect : {">/dev/full", ">&-"}) {
    // sh takes the words after the script as $0 and $1, here the program and its option. exec
    // replaces the shell, so the status that comes back is the program's own.
    CapturedRun run =
        runWithoutTerminal({"/bin/sh", "-c", std::string("exec \"$0\" \"$1\" ") + redirect,
                            kProgram, GetParam().argument});
    ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
    EXPECT_EQ(WEXITSTATUS(*run.status), 1) << redirect;
    EXPECT_TRUE(isOneLine(run.err)) << run.err;
    EXPECT_TRUE(run.err.starts_with("cdinsert: cannot write to standard output: ")) << run.err;
  }
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> args;
  std::string firstLine;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  *out << c.name;
}

class BadArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(BadArguments, SayWhatWasWrongThenTheUsageAndStatus2) {
  PtySession s(programOptions({}, GetParam().args));
  ASSERT_TRUE(s.exitsWith(2));
  expectTerminalUntouched(s);
  const std::string& err = s.errorOutput();
  // The newline straight after `firstLine` pins the whole line: extra words behind the quoted
  // option would fail the test.
  EXPECT_TRUE(err.starts_with(GetParam().firstLine + "\nusage: cdinsert ")) << err;
  EXPECT_TRUE(err.ends_with("\nTry 'cdinsert --help'.\n")) << err;
  EXPECT_NE(err.find("--title TEXT"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Startup, BadArguments,
    testing::Values(
        ArgumentsCase{"ShortHelp", {"-h"}, "cdinsert: unknown option '-h'"},
        ArgumentsCase{"UnknownOption", {"--bogus"}, "cdinsert: unknown option '--bogus'"},
        ArgumentsCase{"Operand", {"title"}, "cdinsert: unexpected argument 'title'"},
        // --help anywhere wins, but after `--` it is no option.
        ArgumentsCase{
            "HelpAfterTheOptionsEnd", {"-x", "--", "--help"}, "cdinsert: unknown option '-x'"}),
    CaseName());

// The fields run rows first, while the case names put columns first: "72x20" is {20, 72}.
struct SizeCase {
  const char* name;
  int rows;
  int columns;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.name;
}

class TooSmallTerminal : public testing::TestWithParam<SizeCase> {};

TEST_P(TooSmallTerminal, EndsWithStatus1AndOneLine) {
  PtyOptions options = programOptions({});
  options.rows = GetParam().rows;
  options.columns = GetParam().columns;
  PtySession s(options);
  ASSERT_TRUE(s.exitsWith(1));
  expectTerminalUntouched(s);
  EXPECT_TRUE(isOneLine(s.errorOutput())) << s.errorOutput();
  EXPECT_TRUE(s.errorOutput().starts_with("cdinsert: ")) << s.errorOutput();
}

// The first case is short both ways. The other two miss by one in a single direction, 23 rows at
// 80 columns and 79 columns at 25 rows, so each limit is tested by itself.
INSTANTIATE_TEST_SUITE_P(Startup, TooSmallTerminal,
                         testing::Values(SizeCase{"72x20", 20, 72}, SizeCase{"80x23", 23, 80},
                                         SizeCase{"79x25", 25, 79}),
                         CaseName());

TEST(Startup, WithoutATerminalEndsWithStatus1AndOneLine) {
  CapturedRun run = runWithoutTerminal({kProgram});
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 1);
  // The complaint belongs on standard error alone, so that output sent to a file or pipe stays
  // empty.
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(isOneLine(run.err)) << run.err;
  EXPECT_TRUE(run.err.starts_with("cdinsert: ")) << run.err;
}

TEST(Startup, UnknownPrinterFormIsRefusedBeforeTheTerminalIsTouched) {
  PtySession s(programOptions({"CDINSERT_PRINTER=smb:queue"}));
  ASSERT_TRUE(s.exitsWith(2));
  expectTerminalUntouched(s);
  EXPECT_TRUE(isOneLine(s.errorOutput())) << s.errorOutput();
  // The refusal has to name each of these accepted forms, so a form dropped from the message fails
  // here.
  for (const char* form : {"file:", "unix:", "pdf:", "png:", "cups:", "print:"}) {
    EXPECT_NE(s.errorOutput().find(form), std::string::npos) << s.errorOutput();
  }
}

TEST(Startup, ABadCupsDeadlineIsRefusedBeforeTheTerminalIsTouched) {
  // -1 reads as a number but lies below the range the message states. The message quotes both
  // variables, so the user sees which setting the deadline was refused with.
  PtySession s(programOptions({"CDINSERT_PRINTER=print:q", "CDINSERT_CUPS_DEADLINE=-1"}));
  ASSERT_TRUE(s.exitsWith(2));
  expectTerminalUntouched(s);
  EXPECT_EQ(s.errorOutput(),
            "cdinsert: CDINSERT_PRINTER=\"print:q\": CDINSERT_CUPS_DEADLINE=\"-1\" is not a "
            "number of seconds above 0 and at most a day (e.g. 60)\n");
}

// The virtual printer writes a file: standard output is refused like an
// unknown form, before the terminal is touched and before any renderer runs.
TEST(Startup, PictureOnStandardOutputIsRefusedBeforeTheTerminalIsTouched) {
  for (const char* setting : {"pdf:-", "png:-"}) {
    // Both passes fail on the same source lines, so the trace tells which setting was in use. A
    // failed ASSERT leaves the whole test, and the second setting is then not tried.
    SCOPED_TRACE(setting);
    PtySession s(programOptions({std::string("CDINSERT_PRINTER=") + setting}));
    ASSERT_TRUE(s.exitsWith(2));
    expectTerminalUntouched(s);
    EXPECT_EQ(s.errorOutput(), std::string("cdinsert: CDINSERT_PRINTER=\"") + setting +
                                   "\": the virtual printer writes a file; name one\n");
  }
}

}  // namespace
}  // namespace cdinsert::test
