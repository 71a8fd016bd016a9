#include <signal.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace cdinsert::test {
namespace {

struct SignalCase {
  const char* name;
  int sig;
  bool inPause;  // during the intro's pause, else while the title editor waits for a key
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminatingSignal : public testing::TestWithParam<SignalCase> {};

// A kill ends the run as Ctrl-Break does: no message, status 0, the modes as
// found, the prompt on a line of its own. While a key is awaited the screen
// stays as it was; during the pause the pause runs out and the next text ends
// the run on the cleared screen.
TEST_P(TerminatingSignal, EndsTheRunAsABreakDoes) {
  const SignalCase& c = GetParam();
  ProgramRun run;
  std::vector<std::string> expected(25, "");
  Cursor at{1, 1};
  if (c.inPause) {
    ASSERT_TRUE(run.waitForIntro());
  } else {
    ASSERT_TRUE(run.answerQuality("n"));
    ASSERT_TRUE(run.typeTitle("Tit"));
    expected = run.terminal.rows();
    at = run.terminal.cursor();
  }
  run.terminal.signal(c.sig);
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(run.terminal.rows(), expected);
  EXPECT_TRUE(promptOnALineOfItsOwn(run.terminal, at));
  EXPECT_EQ(run.printer.connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignal,
                         testing::Values(SignalCase{"SigtermAtAKey", SIGTERM, false},
                                         SignalCase{"SigintAtAKey", SIGINT, false},
                                         SignalCase{"SigtermInThePause", SIGTERM, true},
                                         SignalCase{"SigintInThePause", SIGINT, true}),
                         CaseName());

}  // namespace
}  // namespace cdinsert::test
