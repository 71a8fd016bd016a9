#include "terminal/posix_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <exception>
#include <span>
#include <thread>
#include <vector>

#include "key_text.h"
#include "support/virtual_terminal.h"

namespace cdinsert::terminal {
namespace {

using namespace std::chrono_literals;

void expectSameModes(const termios& expected, const termios& actual) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected));
  EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected));
  for (std::size_t i = 0; i < NCCS; ++i)
    EXPECT_EQ(actual.c_cc[i], expected.c_cc[i]) << "c_cc " << i;
}

termios modesOf(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return modes;
}

void setSize(int fd, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(fd, TIOCSWINSZ, &size);
}

// A pseudo-terminal: the program's side is the slave, the test types on and
// reads from the master.
class PosixTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    alarm(20);  // a hang fails the test instead of stalling the run
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    original_ = modesOf(slave_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(slave_);
    std::setlocale(LC_CTYPE, "C");
    alarm(0);
  }

  void type(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote, waiting up to `first` for it to start.
  std::string output(std::chrono::milliseconds first = 200ms) const {
    std::string out;
    pollfd fd{master_, POLLIN, 0};
    for (int timeout = static_cast<int>(first.count()); poll(&fd, 1, timeout) > 0; timeout = 50) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Waits until `count` keys have come or the wait reports something else.
  static std::deque<console::Key> waitForKeys(PosixTerminal& terminal,
                                              const console::BreakRequest& request,
                                              std::size_t count) {
    std::deque<console::Key> keys;
    while (keys.size() < count && !request.pending()) terminal.wait(keys);
    return keys;
  }
  void closeMaster() {
    close(master_);
    master_ = -1;
  }
  // Types bytes the program never reads and waits until the terminal has them.
  void typeUnread(std::string_view bytes) const {
    type(bytes);
    pollfd fd{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, 5000), 1);
  }
  // In the original (line) modes, the next line read is the one typed after
  // the restore: nothing typed before it is left over for the shell.
  void expectNoInputLeft() const {
    type("after\r");
    char line[64];
    const ssize_t n = read(slave_, line, sizeof line);
    EXPECT_EQ(std::string(line, n > 0 ? static_cast<std::size_t>(n) : 0), "after\n");
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST_F(PosixTerminalTest, SetsKeyReadingModesAndRestoresExactlyWhatWasFound) {
  PosixTerminal terminal(slave_, slave_);
  const termios modes = modesOf(slave_);
  const struct {
    const char* name;
    tcflag_t flags;
    tcflag_t bit;
    bool on;
  } flags[] = {
      {"ICANON", modes.c_lflag, ICANON, false}, {"ECHO", modes.c_lflag, ECHO, false},
      {"IEXTEN", modes.c_lflag, IEXTEN, false}, {"ISIG", modes.c_lflag, ISIG, false},
      {"IXON", modes.c_iflag, IXON, false},     {"IXOFF", modes.c_iflag, IXOFF, false},
      {"ICRNL", modes.c_iflag, ICRNL, false},   {"INLCR", modes.c_iflag, INLCR, false},
      {"IGNCR", modes.c_iflag, IGNCR, false},   {"OPOST", modes.c_oflag, OPOST, true},
  };
  for (const auto& f : flags) EXPECT_EQ((f.flags & f.bit) != 0, f.on) << f.name;
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  EXPECT_EQ(modes.c_cc[VTIME], 0);

  terminal.restore();
  expectSameModes(original_, modesOf(slave_));
  EXPECT_EQ(output(), kTerminalReset);
  terminal.restore();
  expectSameModes(original_, modesOf(slave_));
  EXPECT_EQ(output(50ms), "");
}

// Keys typed for the program and never read would otherwise be echoed and
// then run by the shell.
TEST_F(PosixTerminalTest, RestoreDiscardsInputNeverRead) {
  PosixTerminal terminal(slave_, slave_);
  typeUnread("pasted rest\r");
  terminal.restore();
  expectNoInputLeft();
}

TEST_F(PosixTerminalTest, RestorePutsBackTheSignalHandling) {
  const int signals[] = {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP,
                         SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,  SIGUSR1, SIGXCPU};
  std::signal(SIGHUP, SIG_IGN);
  std::vector<struct sigaction> before(std::size(signals));
  for (std::size_t i = 0; i < before.size(); ++i) sigaction(signals[i], nullptr, &before[i]);
  const std::terminate_handler terminateBefore = std::get_terminate();
  {
    PosixTerminal terminal(slave_, slave_);
    for (std::size_t i = 0; i < before.size(); ++i) {
      struct sigaction now {};
      sigaction(signals[i], nullptr, &now);
      EXPECT_NE(now.sa_handler, before[i].sa_handler) << strsignal(signals[i]);
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    struct sigaction now {};
    sigaction(signals[i], nullptr, &now);
    EXPECT_EQ(now.sa_handler, before[i].sa_handler) << strsignal(signals[i]);
  }
  EXPECT_EQ(std::get_terminate(), terminateBefore);
  std::signal(SIGHUP, SIG_DFL);
}

TEST_F(PosixTerminalTest, TypedKeysArriveDecoded) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  // Enter, Backspace, Ctrl-C, Ctrl-Z, Ctrl-Q, Ctrl-S, Ctrl-V, Ctrl-O: none
  // of them taken by the terminal itself.
  type("a\r\x7f\x03\x1a\x11\x13\x16\x0f\x1b[1;5D\x1b[A\xc3\xa9\xe2\x82\xac");
  const std::deque<console::Key> keys = waitForKeys(terminal, request, 12);
  EXPECT_EQ(describe(keys), "<97><13><8><3><26><17><19><22><15><left><other><130>");
  EXPECT_FALSE(request.pending());
}

TEST_F(PosixTerminalTest, LoneEscapeArrivesAfterAShortWait) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  type("\x1b");
  EXPECT_EQ(describe(waitForKeys(terminal, request, 1)), "<27>");
}

TEST_F(PosixTerminalTest, TakeReadyTakesWhatHasComeWithoutWaiting) {
  PosixTerminal terminal(slave_, slave_);
  std::deque<console::Key> keys;
  terminal.takeReady(keys);
  EXPECT_TRUE(keys.empty());
  type("xy");
  pollfd fd{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&fd, 1, 5000), 1);
  terminal.takeReady(keys);
  EXPECT_EQ(describe(keys), "<120><121>");
}

class BreakSignal : public PosixTerminalTest, public testing::WithParamInterface<int> {};

TEST_P(BreakSignal, WakesAWaitingWait) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  std::thread sender([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), GetParam());
  });
  std::deque<console::Key> keys;
  terminal.wait(keys);
  sender.join();
  EXPECT_TRUE(request.pending());
  EXPECT_TRUE(keys.empty());
}

TEST_P(BreakSignal, ThatCameBeforeTheWatchIsKept) {
  PosixTerminal terminal(slave_, slave_);
  raise(GetParam());
  console::BreakRequest request;
  terminal.watchBreak(request);
  EXPECT_TRUE(request.pending());
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

// A printer wait or a pause looks at the terminal through breakRequested():
// keys typed meanwhile are kept, in order, for the next read, and Ctrl-\ or a
// signal is the break at once.
TEST_F(PosixTerminalTest, BreakRequestedKeepsTheKeysAndSeesTheBreak) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  const std::span<const int> fds = terminal.wakeFds();
  ASSERT_EQ(fds.size(), 2u);
  EXPECT_EQ(fds[0], slave_);
  const auto waitForWake = [&] {
    std::vector<pollfd> wake;
    for (const int fd : fds) wake.push_back({fd, POLLIN, 0});
    return poll(wake.data(), wake.size(), 5000) > 0;
  };

  typeUnread("ab");
  ASSERT_TRUE(waitForWake());
  EXPECT_FALSE(terminal.breakRequested());
  type("c\x1c");
  pollfd input{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&input, 1, 5000), 1);
  std::this_thread::sleep_for(20ms);  // both bytes in
  EXPECT_TRUE(terminal.breakRequested());
  EXPECT_TRUE(request.take());
  std::deque<console::Key> keys;
  terminal.takeReady(keys);
  EXPECT_EQ(describe(keys), "<97><98><99>");

  raise(SIGTERM);
  ASSERT_TRUE(waitForWake());
  EXPECT_TRUE(terminal.breakRequested());
  EXPECT_TRUE(request.take());
  EXPECT_FALSE(terminal.breakRequested());
}

// A terminal that takes no output (its buffer full, nobody reading) still
// gets its modes back, and the restore does not wait on it.
TEST_F(PosixTerminalTest, RestoreDoesNotWaitForATerminalThatTakesNothing) {
  PosixTerminal terminal(slave_, slave_);
  const int filler = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (write(filler, block.data(), size) > 0) {
    }
  }
  close(filler);
  terminal.restore();  // the fixture's alarm fails a restore that hangs
  expectSameModes(original_, modesOf(slave_));
}

// Ctrl-\ makes a signal only on the controlling terminal, so this runs in a
// child that has the pseudo-terminal as its own.
TEST_F(PosixTerminalTest, CtrlBackslashIsTheBreakAndCtrlCIsAKey) {
  const auto run = [this] {
    setsid();
    if (ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(10);
    PosixTerminal terminal(slave_, slave_);
    console::BreakRequest request;
    terminal.watchBreak(request);
    type("\x03");
    std::deque<console::Key> keys = waitForKeys(terminal, request, 1);
    if (describe(keys) != "<3>" || request.pending()) _exit(11);
    keys.clear();
    std::thread typist([this] {
      std::this_thread::sleep_for(100ms);
      type("\x1c");
    });
    terminal.wait(keys);
    typist.join();
    if (!request.pending()) _exit(12);
    if (!keys.empty()) _exit(13);
    _exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(PosixTerminalTest, ClosedTerminalIsABreakAndIsNotPolledAgain) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  closeMaster();
  std::deque<console::Key> keys;
  terminal.wait(keys);
  EXPECT_TRUE(request.take());
  terminal.wait(keys);
  EXPECT_TRUE(request.take());
  terminal.takeReady(keys);
  EXPECT_TRUE(keys.empty());
}

TEST_F(PosixTerminalTest, OutputToAVanishedTerminalIsABreak) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  closeMaster();
  console::Screen screen;
  terminal.show(screen);
  EXPECT_TRUE(request.take());
  terminal.beep();
  screen.put(1, 1, 'x');
  terminal.show(screen);
  terminal.restore();
}

TEST_F(PosixTerminalTest, ShowDrawsTheModelAndThenOnlyChanges) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  cdinsert::test::VirtualTerminal emulated(25, 80);
  PosixTerminal terminal(slave_, slave_);
  console::Screen screen;
  for (int row = 1; row <= console::Screen::kRows; ++row)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      screen.put(row, column, 0xDB);
  std::string shown;
  std::thread reader([this, &shown] { shown = output(5000ms); });
  terminal.show(screen);
  reader.join();
  emulated.feed(shown);
  EXPECT_EQ(emulated.at(1, 1), U'\u2588');
  EXPECT_EQ(emulated.at(25, 80), U'\u2588');
  EXPECT_EQ(emulated.scrolledRows(), 0);
  terminal.show(screen);
  EXPECT_EQ(output(100ms), "");
}

TEST_F(PosixTerminalTest, ResizeWakesTheWaitAndRepaintsInFull) {
  PosixTerminal terminal(slave_, slave_);
  console::BreakRequest request;
  terminal.watchBreak(request);
  console::Screen screen;
  screen.put(1, 1, 'x');
  terminal.show(screen);
  output();
  setSize(master_, 20, 60);
  raise(SIGWINCH);
  std::deque<console::Key> keys;
  terminal.wait(keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(request.pending());
  terminal.show(screen);
  EXPECT_EQ(output(), "\x1b[0m\x1b[H\x1b[2Jx\r");
}

// Whoever had the terminal while the program was stopped may have left other
// modes and other contents.
TEST_F(PosixTerminalTest, ContinueAfterAStopSetsTheModesAgainAndRepaints) {
  PosixTerminal terminal(slave_, slave_);
  const termios keyModes = modesOf(slave_);
  console::Screen screen;
  screen.put(1, 1, 'x');
  terminal.show(screen);
  output();
  tcsetattr(slave_, TCSANOW, &original_);
  raise(SIGCONT);
  terminal.show(screen);
  expectSameModes(keyModes, modesOf(slave_));
  EXPECT_EQ(output(), "\x1b[0m\x1b[H\x1b[2Jx\r");
}

// What a run does between keys: show the screen, wait, until a break.
[[noreturn]] void showUntilBreak(int fd) {
  try {
    PosixTerminal terminal(fd, fd);
    console::BreakRequest request;
    terminal.watchBreak(request);
    console::Screen screen;
    screen.put(1, 1, 'x');
    while (!request.pending()) {
      terminal.show(screen);
      std::deque<console::Key> keys;
      terminal.wait(keys);
    }
    terminal.restore();
    _exit(0);
  } catch (...) {
    _exit(1);
  }
}

// Ends a child the test left running or stopped; one already waited for is
// no longer its child, so waitpid tells the two apart.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

// A program stopped from outside (SIGTSTP) hands the terminal back as found,
// and takes it again when continued. It runs in a child of its own process
// group, one the system lets stop.
TEST_F(PosixTerminalTest, StopHandsTheTerminalBackUntilContinued) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    alarm(20);
    showUntilBreak(slave_);
  }
  const ChildGuard guard{child};
  const std::string fullPaint = "\x1b[0m\x1b[H\x1b[2Jx\r";
  EXPECT_EQ(output(5000ms), fullPaint);
  const termios keyModes = modesOf(slave_);
  kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  expectSameModes(original_, modesOf(slave_));
  EXPECT_EQ(output(), kTerminalReset);

  kill(child, SIGCONT);
  EXPECT_EQ(output(5000ms), fullPaint);
  expectSameModes(keyModes, modesOf(slave_));
  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  expectSameModes(original_, modesOf(slave_));
}

// Where the shell has no job control nothing would continue a stopped program.
TEST_F(PosixTerminalTest, StopSignalThatWasIgnoredStaysIgnored) {
  std::signal(SIGTSTP, SIG_IGN);
  {
    PosixTerminal terminal(slave_, slave_);
    struct sigaction now {};
    sigaction(SIGTSTP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  std::signal(SIGTSTP, SIG_DFL);
}

TEST_F(PosixTerminalTest, CheckTerminalSaysWhatIsWrong) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(PosixTerminal::checkTerminal(fds[0], slave_),
            "cdinsert: standard input is not a terminal");
  EXPECT_EQ(PosixTerminal::checkTerminal(slave_, fds[1]),
            "cdinsert: standard output is not a terminal");
  close(fds[0]);
  close(fds[1]);
  const struct {
    int columns, rows;
    std::string_view problem;
  } sizes[] = {
      {80, 25, ""},
      {200, 60, ""},
      {80, 24, ""},
      {72, 20, "cdinsert: needs a terminal of at least 80x24, this one is 72x20"},
      {79, 30, "cdinsert: needs a terminal of at least 80x24, this one is 79x30"},
      {100, 23, "cdinsert: needs a terminal of at least 80x24, this one is 100x23"},
  };
  for (const auto& size : sizes) {
    setSize(master_, size.rows, size.columns);
    EXPECT_EQ(PosixTerminal::checkTerminal(slave_, slave_).value_or(""), size.problem);
  }
}

// A crash still leaves the terminal as it was found.
struct FatalEnd {
  const char* name;
  void (*crash)();
  int signal;
};

void PrintTo(const FatalEnd& end, std::ostream* out) {
  *out << end.name;
}

class FatalEndTest : public PosixTerminalTest, public testing::WithParamInterface<FatalEnd> {};

TEST_P(FatalEndTest, RestoresTheTerminal) {
  const FatalEnd& end = GetParam();
  EXPECT_EXIT(
      {
        std::signal(end.signal, SIG_DFL);  // what a normal run has
        PosixTerminal terminal(slave_, slave_);
        typeUnread("typed ahead\r");
        end.crash();
      },
      testing::KilledBySignal(end.signal), "");
  expectSameModes(original_, modesOf(slave_));
  EXPECT_NE(output().find(kTerminalReset), std::string::npos);
  expectNoInputLeft();
}

INSTANTIATE_TEST_SUITE_P(Ends, FatalEndTest,
                         testing::Values(FatalEnd{"segv", [] { raise(SIGSEGV); }, SIGSEGV},
                                         FatalEnd{"abort", [] { std::abort(); }, SIGABRT},
                                         FatalEnd{"terminate", [] { std::terminate(); }, SIGABRT}),
                         [](const testing::TestParamInfo<FatalEnd>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace cdinsert::terminal
