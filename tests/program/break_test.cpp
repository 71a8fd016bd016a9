#include <signal.h>

#include <functional>

#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

// How the run is brought to the point where the break comes, and what is on
// the screen there once the partial keys show.
struct BreakPoint {
  const char* name;
  std::function<testing::AssertionResult(ProgramRun&)> reach;
  std::string partial;  // typed, not ended
  int row;              // where the partial keys show
  std::string shown;    // how that row reads then
  std::string printed;  // what the printer has by then
};

struct BreakCase {
  BreakPoint point;
  const char* how;  // "key" (Ctrl-\) or "sigterm"
};

void PrintTo(const BreakCase& c, std::ostream* out) {
  *out << c.point.name << " " << c.how;
}

class BreakRequest : public testing::TestWithParam<BreakCase> {};

// The run ends at once with status 0 and no message; the screen stays as it
// was, and the shell's prompt comes on a line of its own.
TEST_P(BreakRequest, EndsTheRunAndLeavesTheScreenAsItWas) {
  const BreakPoint& p = GetParam().point;
  ProgramRun run;
  ASSERT_TRUE(p.reach(run));
  run.terminal.type(p.partial);
  ASSERT_TRUE(run.terminal.waitUntil([&](const PtySession& t) { return t.row(p.row) == p.shown; },
                                     p.shown));
  std::vector<std::string> screen = run.terminal.rows();
  Cursor cursor = run.terminal.cursor();
  if (std::string(GetParam().how) == "key") {
    run.terminal.type("\x1c");
  } else {
    run.terminal.signal(SIGTERM);
  }
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(run.terminal.rows(), screen);
  EXPECT_TRUE(promptOnALineOfItsOwn(run.terminal, cursor));
  EXPECT_EQ(run.printer.bytes(), p.printed);
  if (p.printed.empty()) {
    EXPECT_EQ(run.printer.connections(), 0);
  }
}

const BreakPoint kAtQuality{"QualityPrompt",
                            [](ProgramRun& r) { return r.waitForQualityQuestion(); },
                            "y",
                            3,
                            kQualityPrompt + " y",
                            ""};
const BreakPoint kAtTitle{
    "TitleEditor", [](ProgramRun& r) { return r.answerQuality("y"); }, "Tit", 6, "  Tit", ""};
const BreakPoint kAtCount{"CountPrompt",
                          [](ProgramRun& r) {
                            testing::AssertionResult ok = r.answerQuality("y");
                            return ok ? r.enterTitle("Title") : ok;
                          },
                          "2",
                          8,
                          kCountPrompt + " 2",
                          ""};
const BreakPoint kAtCoverLine{"CoverLineEditor",
                              [](ProgramRun& r) {
                                testing::AssertionResult ok = r.answerQuality("y");
                                if (ok) ok = r.enterTitle("Title");
                                return ok ? r.answerCount("2") : ok;
                              },
                              "ab",
                              12,
                              "Line 1     ab",
                              "\x1bx\x01\x1bG"};

INSTANTIATE_TEST_SUITE_P(Break, BreakRequest,
                         testing::Values(BreakCase{kAtQuality, "key"}, BreakCase{kAtTitle, "key"},
                                         BreakCase{kAtCount, "key"}, BreakCase{kAtCoverLine, "key"},
                                         BreakCase{kAtTitle, "sigterm"},
                                         BreakCase{kAtCoverLine, "sigterm"}),
                         [](const testing::TestParamInfo<BreakCase>& c) {
                           return std::string(c.param.point.name) + "_" + c.param.how;
                         });

// A break during the intro's pause takes effect after the next screen is
// cleared, at its first text: the screen is left blank.
TEST(Break, DuringTheIntroEndsAtABlankScreen) {
  ProgramRun run;
  ASSERT_TRUE(run.waitForIntro());
  run.terminal.type("\x1c");
  EXPECT_TRUE(run.endsCleanly());
  for (const std::string& row : run.terminal.rows()) EXPECT_EQ(row, "");
  EXPECT_EQ(run.printer.connections(), 0);
}

// Ctrl-\ sends no signal: a wrapper that waits for cdinsert (`make run`, a
// script) lives on, and cdinsert ends with status 0.
TEST(Break, CtrlBackslashLeavesAWrapperAlive) {
  ProgramRun run({}, {"/bin/sh", "-c", "\"$0\"; echo \"wrapper saw $?\" >&2", kProgram});
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.typeTitle("Tit"));
  run.terminal.type("\x1c");
  EXPECT_TRUE(run.terminal.exitsWith(0));
  EXPECT_EQ(run.terminal.errorOutput(), "wrapper saw 0\n");
  EXPECT_TRUE(run.terminalRestored());
}

// A window that closes is a break too: the run ends, leaving the printer as it was.
TEST(Break, ClosedTerminalEndsTheRun) {
  ProgramRun run;
  ASSERT_TRUE(run.atTheFirstCoverLine());
  run.terminal.closeMaster();
  EXPECT_TRUE(run.terminal.exitsWith(0));
  EXPECT_EQ(run.printer.bytes(), "\x1bG");
}

}  // namespace
}  // namespace cdinsert::test
