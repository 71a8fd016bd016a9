#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ports/port_fixtures.h"
#include "support/program_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

// cdinsert started by a shell that first runs `setup` (limits, an ignored
// signal: bash passes `trap ''` on, dash does not), then becomes it.
std::vector<std::string> startedAfter(const std::string& setup) {
  return {"/bin/bash", "-c", setup + "; exec \"$0\"", kProgram};
}

// Reaches the title editor with "Tit" typed: the terminal in the program's modes.
testing::AssertionResult atTheTitle(ProgramRun& run) {
  testing::AssertionResult ok = run.answerQuality("n");
  return ok ? run.typeTitle("Tit") : ok;
}

// The names of the files in `folder`, sorted.
std::vector<std::string> namesIn(const ScratchDir& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path("")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FatalSignal : public testing::TestWithParam<int> {};

// Every signal whose default action ends the program gives the terminal back
// first (the prompt to come on a line of its own) and removes the temporary
// of the output being written, and the
// program still dies of that signal. An earlier file of the output's name
// stays as it was.
TEST_P(FatalSignal, RestoresTheTerminalAndLeavesNoTemporaryBeforeTheProgramDies) {
  ScratchDir folder;
  const std::string target = folder.path("insert.prn");
  std::ofstream(target) << "the earlier file";
  ProgramRun run({"CDINSERT_PRINTER=file:" + target}, startedAfter("ulimit -c 0"));
  ASSERT_TRUE(run.atTheFirstCoverLine());
  ASSERT_EQ(namesIn(folder).size(), 2u) << "the set-up codes are in a temporary";
  const Cursor last = run.terminal.cursor();
  run.terminal.signal(GetParam());
  const std::optional<int> status = run.terminal.waitExit();
  EXPECT_TRUE(killedBy(status, GetParam())) << describeStatus(status);
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_TRUE(promptOnALineOfItsOwn(run.terminal, last));
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"insert.prn"});
  EXPECT_EQ(readFile(target), "the earlier file");
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal, testing::ValuesIn(otherFatalSignals()),
                         [](const testing::TestParamInfo<int>& param) {
                           return signalName(param.param);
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
                                         BlockedCase{"Sigabrt", SIGABRT, true}),
                         CaseName());

// The same fatal signal again while the way out waits for a terminal that
// takes nothing: the second one neither cuts the way out short nor ends the
// program before its modes are back and its temporary is gone.
TEST(WayOut, FatalSignalTwiceWhileTheTerminalTakesNothing) {
  ScratchDir folder;
  const std::string target = folder.path("insert.prn");
  std::ofstream(target) << "the earlier file";
  ProgramRun run({"CDINSERT_PRINTER=file:" + target}, startedAfter("ulimit -c 0"));
  ASSERT_TRUE(run.atTheFirstCoverLine());
  run.terminal.blockOutput();
  run.terminal.signal(SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds{50});
  run.terminal.signal(SIGUSR1);
  const std::optional<int> status = run.terminal.waitExitUnread();
  ASSERT_TRUE(status) << "the program hung on its way out";
  EXPECT_TRUE(killedBy(status, SIGUSR1)) << describeStatus(status);
  EXPECT_TRUE(sameModes(run.terminal.initialModes(), run.terminal.modes()));
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"insert.prn"});
  EXPECT_EQ(readFile(target), "the earlier file");
}

// The only child of `parent`, as /proc tells it; 0 when there is none.
pid_t childOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// A fatal signal while the way out waits for a terminal that takes nothing:
// the terminal, shared with the shell that started the program, is left
// blocking as it was found, not in the non-blocking mode of that wait.
TEST(WayOut, FatalSignalDuringTheWayOutLeavesTheTerminalBlocking) {
  ScratchDir folder;
  const std::string flags = folder.path("flags");
  ProgramRun run({}, {"/bin/bash", "-c",
                      "\"$0\"; s=$?; grep ^flags: /proc/$$/fdinfo/0 > \"$1\"; echo $s >> \"$1\"",
                      kProgram, flags});
  ASSERT_TRUE(atTheTitle(run));
  const pid_t program = childOf(run.terminal.foregroundGroup());
  ASSERT_GT(program, 0);
  // Again once the terminal has moved what it took at first along.
  run.terminal.blockOutput();
  std::this_thread::sleep_for(std::chrono::milliseconds{50});
  run.terminal.blockOutput();
  kill(program, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds{100});
  kill(program, SIGUSR1);
  ASSERT_TRUE(run.terminal.waitExitUnread()) << "the program hung on its way out";
  // The descriptor's flags, in octal, then how the program ended.
  const std::string told = readFile(flags);
  ASSERT_TRUE(told.starts_with("flags:")) << told;
  std::size_t end = 0;
  const int found = std::stoi(told.substr(6), &end, 8);
  EXPECT_EQ(std::stoi(told.substr(6 + end)), 128 + SIGUSR1) << "the program died of SIGUSR1";
  EXPECT_EQ(found & O_NONBLOCK, 0) << told;
  EXPECT_TRUE(sameModes(run.terminal.initialModes(), run.terminal.modes()));
}

// The state letter of a process as /proc tells it ('T' stopped), or '?'.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '?' : line[nameEnd + 2];
}

// A shell with job control that runs the program and then keeps its stopped
// job as it is for as long as a test looks (bash would end a stopped job
// before an exec, and takes job control on the terminal of its standard error).
constexpr const char* kStoppedStaysStopped =
    "exec /bin/bash -m -c '\"$0\"; sleep 60' \"$0\" 2>/dev/tty";

// Under a shell with job control the stop is real: with the terminal taking
// no output the program still stops, its modes given back.
TEST(WayOut, StopDoesNotWaitForATerminalThatTakesNothing) {
  ProgramRun run({}, {"/bin/sh", "-c", kStoppedStaysStopped, kProgram});
  ASSERT_TRUE(atTheTitle(run));
  const pid_t program = run.terminal.foregroundGroup();
  ASSERT_GT(program, 0);
  run.terminal.blockOutput();
  kill(program, SIGTSTP);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (processState(program) != 'T' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  EXPECT_EQ(processState(program), 'T') << "the program did not stop";
  EXPECT_TRUE(sameModes(run.terminal.initialModes(), run.terminal.modes()));
  kill(program, SIGKILL);
}

// Any stop sent from outside, as SIGTSTP is: under a shell with job control
// the program gives the terminal back as it found it, then stops.
class StopFromOutside : public testing::TestWithParam<int> {};

TEST_P(StopFromOutside, GivesTheTerminalBackBeforeTheProgramStops) {
  ProgramRun run({}, {"/bin/sh", "-c", kStoppedStaysStopped, kProgram});
  ASSERT_TRUE(atTheTitle(run));
  const pid_t program = run.terminal.foregroundGroup();
  ASSERT_GT(program, 0);
  kill(program, GetParam());
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (processState(program) != 'T' && std::chrono::steady_clock::now() < deadline)
    run.terminal.pump(std::chrono::milliseconds{20});
  EXPECT_EQ(processState(program), 'T') << "the program did not stop";
  EXPECT_TRUE(sameModes(run.terminal.initialModes(), run.terminal.modes()));
  kill(program, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopFromOutside, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& param) {
                           return signalName(param.param);
                         });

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
  ASSERT_TRUE(run.printPlainInsert());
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

// An "ignore" for SIGCHLD inherited from whoever started cdinsert would let
// the kernel reap the renderer unseen, and its failure would pass for success.
TEST(WayOut, InheritedChildIgnoreHidesNoRendererFailure) {
  const std::string path = testing::TempDir() + "cdinsert-no-such-folder/insert.pdf";
  ProgramRun run({"CDINSERT_PRINTER=pdf:" + path}, startedAfter("trap '' CHLD"));
  ASSERT_TRUE(run.printPlainInsert());
  EXPECT_TRUE(run.terminal.exitsWith(0));
  EXPECT_NE(run.terminal.errorOutput().find(path), std::string::npos)
      << "stderr: " << run.terminal.errorOutput();
}

}  // namespace
}  // namespace cdinsert::test
