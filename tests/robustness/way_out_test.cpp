#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

// cdinsert started by a shell that first runs `setup` (limits), then becomes it.
std::vector<std::string> startedAfter(const std::string& setup) {
  return {"/bin/sh", "-c", setup + "; exec \"$0\"", kProgram};
}

// Reaches the title editor with "Tit" typed: the terminal in the program's modes.
testing::AssertionResult atTheTitle(ProgramRun& run) {
  testing::AssertionResult ok = run.answerQuality("n");
  return ok ? run.typeTitle("Tit") : ok;
}

bool killedBy(std::optional<int> status, int sig) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}

class FatalSignal : public testing::TestWithParam<int> {};

// Every signal whose default action ends the program gives the terminal back
// first, and the program still dies of that signal.
TEST_P(FatalSignal, RestoresTheTerminalBeforeTheProgramDies) {
  ProgramRun run({}, startedAfter("ulimit -c 0"));
  ASSERT_TRUE(atTheTitle(run));
  run.terminal.signal(GetParam());
  const std::optional<int> status = run.terminal.waitExit();
  EXPECT_TRUE(killedBy(status, GetParam())) << describeStatus(status);
  EXPECT_TRUE(run.terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                         SIGTRAP, SIGSYS, SIGPWR, SIGSTKFLT, SIGIO, SIGQUIT,
                                         SIGSEGV),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

struct BlockedCase {
  const char* name;
  int sig;
  bool fatal;  // the program dies of it; otherwise it ends the run as a break
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalTakesNothing : public testing::TestWithParam<BlockedCase> {};

// A terminal whose output nobody reads: the way out does not wait on it, and
// the modes come back although the reset bytes cannot be written.
TEST_P(TerminalTakesNothing, TheWayOutDoesNotWaitAndTheModesComeBack) {
  const BlockedCase& c = GetParam();
  ProgramRun run;
  ASSERT_TRUE(atTheTitle(run));
  run.terminal.blockOutput();
  run.terminal.signal(c.sig);
  const std::optional<int> status = run.terminal.waitExitUnread();
  ASSERT_TRUE(status) << "the program hung on its way out";
  if (c.fatal) {
    EXPECT_TRUE(killedBy(status, c.sig)) << describeStatus(status);
  } else {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
  }
  EXPECT_TRUE(sameModes(run.terminal.initialModes(), run.terminal.modes()));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalTakesNothing,
                         testing::Values(BlockedCase{"Sigterm", SIGTERM, false},
                                         BlockedCase{"Sighup", SIGHUP, false},
                                         BlockedCase{"Sigusr1", SIGUSR1, true},
                                         BlockedCase{"Sigsegv", SIGSEGV, true}),
                         CaseName());

// The session's program leads its own session, as under `ssh -t` or `tmux
// new`: the kernel discards a stop, so the terminal stays the program's and
// the run goes on.
TEST(WayOut, StopThatCannotHappenChangesNothing) {
  ProgramRun run;
  ASSERT_TRUE(atTheTitle(run));
  const termios before = run.terminal.modes();
  run.terminal.signal(SIGTSTP);
  run.terminal.pump(std::chrono::milliseconds{200});
  EXPECT_TRUE(sameModes(before, run.terminal.modes()));
  run.terminal.type("le");
  ASSERT_TRUE(run.terminal.waitForText(6, "  Title"));
  EXPECT_EQ(run.terminal.cursor().column, 8);
  run.terminal.type("\r");
  ASSERT_TRUE(run.answerCount("0"));
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
}

// A file write past the size limit is a printer I/O error shown by the
// trap, not a death by SIGXFSZ.
TEST(WayOut, FileSizeLimitIsAPrinterError) {
  const std::string path = testing::TempDir() + "cdinsert-limit.prn";
  std::filesystem::remove(path);
  ProgramRun run({"CDINSERT_PRINTER=file:" + path}, startedAfter("ulimit -f 1"));
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("0"));
  ASSERT_TRUE(run.terminal.waitUntil(
      [](const PtySession& s) {
        for (const std::string& row : s.rows())
          if (row.find(kTrapLine) != std::string::npos) return true;
        return false;
      },
      "the error trap"));
  EXPECT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace cdinsert::test
