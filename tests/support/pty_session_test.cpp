/*
 * Tests the pseudo-terminal session with small shell scripts in place of the real program, plus
 * one test of the run without a terminal. Each script prints, reads, changes modes or waits, and
 * the test compares the screen, cursor, modes, standard error or exit status with what a user's
 * terminal would give. Scripts that must be caught in a certain state print a word first, and the
 * test waits for that word before it acts.
 */
#include "support/pty_session.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <vterm.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/captured_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

using std::chrono::milliseconds;

PtyOptions shell(const std::string& script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", script};
  return options;
}

TEST(PtySession, ScreenShowsTextCursorAndUtf8AsATerminalWould) {
  // The cursor goes to row 3, column 5; the four characters fill columns 5 to 8 and leave it at
  // column 9. The last two sequences hide it and make it a steady underline, hence the two false
  // values expected below.
  PtySession s(shell("printf 'ab\\033[3;5Hcd\\342\\224\\200\\303\\251\\033[?25l\\033[4 q'"));
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.row(1), "ab");
  EXPECT_EQ(s.row(2), "");
  EXPECT_EQ(s.row(3), "    cd─é");
  EXPECT_EQ(s.text(3, 5, 5), "cd─é ");
  EXPECT_EQ(s.cursor(), (Cursor{3, 9, false, VTERM_PROP_CURSORSHAPE_UNDERLINE, false}));
  EXPECT_TRUE(s.initialCursor().visible);
}

// The look a restored cursor has (DECSCUSR 0, visible) is the one it started with.
TEST(PtySession, CursorStyleResetGivesBackTheInitialLook) {
  PtySession s(shell("printf '\\033[?25l\\033[4 q\\033[0 q\\033[?25h'"));
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.cursor(), s.initialCursor());
}

TEST(PtySession, TypedBytesReachTheProgramAndStandardErrorStaysApart) {
  PtySession s(shell("read line; echo \"got $line\"; echo oops >&2; exit 3"));
  s.type("abc\r");
  // Row 1 holds the terminal's own echo of "abc", so the answer lands on row 2. The carriage
  // return ends the line because the terminal turns it into a newline on input.
  ASSERT_TRUE(s.waitForText(2, "got abc"));
  EXPECT_TRUE(s.exitsWith(3));
  EXPECT_EQ(s.errorOutput(), "oops\n");
  EXPECT_EQ(s.row(3), "");
}

TEST(PtySession, ChildGetsTheTerminalEnvironmentAdditionsAndWorkdir) {
  setenv("CDINSERT_PRINTER", "file:/nowhere", 1);
  setenv("LC_ALL", "C", 1);
  PtyOptions options = shell(
      "printf '%s|%s|%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"$LC_ALL\" "
      "\"$CDINSERT_PRINTER\" \"$EXTRA\" \"$(pwd)\"");
  unsetenv("CDINSERT_PRINTER");
  unsetenv("LC_ALL");
  options.env = {"EXTRA=x y", "LANG=C"};
  options.workdir = "/";
  PtySession s(options);
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.row(1), "xterm-256color|C|||x y|/");
}

TEST(PtySession, ResizeSignalsTheProgramAndResizesTheScreen) {
  // "ready" is printed after the trap is set; a resize before that would go unnoticed, as SIGWINCH
  // is ignored by default. The shell runs a trap only once its current command is over, so the
  // sleeps are kept short.
  PtySession s(shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.05; done"));
  ASSERT_TRUE(s.waitForText(1, "ready"));
  s.resize(30, 100);
  ASSERT_TRUE(s.waitForText(2, "30 100"));
  EXPECT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.screen().rows(), 30);
  EXPECT_EQ(s.screen().columns(), 100);
}

TEST(PtySession, ModesShowWhatTheProgramChanged) {
  PtySession s(shell("stty raw -echo; echo done; exec sleep 30"));
  EXPECT_TRUE(s.initialModes().c_lflag & ICANON);
  EXPECT_TRUE(sameModes(s.initialModes(), s.modes()));
  ASSERT_TRUE(s.waitForText(1, "done"));
  // "done" on the screen means that stty has finished, so the changed modes are certain to be in
  // place.
  EXPECT_FALSE(s.modes().c_lflag & ICANON);
  EXPECT_FALSE(sameModes(s.initialModes(), s.modes()));
  // exec put sleep in the shell's place under the same process id, so the signal hits it directly
  // and the status shows the signal.
  s.signal(SIGTERM);
  std::optional<int> status = s.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << describeStatus(status);
}

TEST(PtySession, ClosingTheMasterHangsUpTheProgram) {
  PtySession s(shell("echo up; exec sleep 30"));
  ASSERT_TRUE(s.waitForText(1, "up"));
  // The program leads the terminal's session, so the hang-up sends SIGHUP to it, and sleep leaves
  // the default action, which ends it.
  s.closeMaster();
  std::optional<int> status = s.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << describeStatus(status);
}

TEST(PtySession, WaitingFailsWithTheScreenWhenTextNeverComes) {
  PtySession ended(shell("echo here"));
  testing::AssertionResult afterEnd = ended.waitForText(1, "absent");
  EXPECT_FALSE(afterEnd);
  EXPECT_NE(std::string(afterEnd.message()).find("ended (exit 0)"), std::string::npos);
  // The bar comes from the screen dump, which puts one before each row's text.
  EXPECT_NE(std::string(afterEnd.message()).find("|here"), std::string::npos);

  PtySession running(shell("exec sleep 30"));
  testing::AssertionResult late = running.waitForText(1, "absent", milliseconds{100});
  EXPECT_FALSE(late);
  EXPECT_NE(std::string(late.message()).find("gave up after 100 ms"), std::string::npos);
}

TEST(PtySession, EveryOutputByteIsReadAfterTheProgramEnds) {
  PtySession s(shell("i=0; while [ $i -lt 3000 ]; do echo line$i; i=$((i+1)); done"));
  ASSERT_TRUE(s.exitsWith(0));
  size_t expected = 0;
  // The terminal sends each newline as carriage return and line feed, hence the 2: "line0" counts
  // 7 bytes. The sum is 28890, several times the read buffer.
  for (int i = 0; i < 3000; ++i) expected += ("line" + std::to_string(i)).size() + 2;
  EXPECT_EQ(s.outputBytes(), expected);
  // The last newline moves the cursor to row 25, which stays empty, so the last text stands on row
  // 24.
  EXPECT_EQ(s.row(24), "line2999");
}

TEST(PtySession, TerminalAnswersTheProgramsQueries) {
  // The script asks for the cursor position at row 2, column 3. The reply, ESC [ 2 ; 3 R, is the 6
  // bytes dd takes, and raw mode delivers them without a newline. Printed from column 3 with ESC
  // shown as E, it follows two blanks.
  PtySession s(
      shell("stty raw -echo; printf '\\033[2;3H\\033[6n'; "
            "r=$(dd bs=1 count=6 2>/dev/null); printf '%s' \"$r\" | tr '\\033' E"));
  ASSERT_TRUE(s.exitsWith(0));
  EXPECT_EQ(s.row(2), "  E[2;3R");
}

// While other threads open sessions, a program still inherits only what it
// would have alone: no descriptor of another session's terminal.
TEST(PtySession, ProgramInheritsNoDescriptorOfSessionsOpenedMeanwhile) {
  const PtyOptions listing = shell("exec ls -m /proc/self/fd");
  // The baseline: the descriptors a program lists when no other thread is opening sessions.
  PtySession alone(listing);
  ASSERT_TRUE(alone.exitsWith(0));
  std::atomic<bool> done{false};
  std::thread opener([&] {
    while (!done) PtySession other(shell("exit 0"));
  });
  for (int i = 0; i < 100 && !HasFailure(); ++i) {
    PtySession s(listing);
    // EXPECT rather than ASSERT, which would leave the test with the thread still running;
    // destroying an unjoined std::thread terminates the process.
    EXPECT_TRUE(s.exitsWith(0));
    EXPECT_EQ(s.rows(), alone.rows()) << "run " << i;
  }
  done = true;
  opener.join();
}

TEST(CapturedRun, RunsWithoutATerminalAndKeepsTheStreamsApart) {
  CapturedRun run = runWithoutTerminal(
      {"/bin/sh", "-c", "[ -t 0 ] || [ -t 1 ] || echo no terminal; echo err >&2; exit 4"});
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(WEXITSTATUS(*run.status), 4);
  EXPECT_EQ(run.out, "no terminal\n");
  EXPECT_EQ(run.err, "err\n");
}

}  // namespace
}  // namespace cdinsert::test
