/*
 * Starts a program on a new pseudo-terminal and plays the terminal window in front of it. After
 * the constructor has forked the program, its output is read only inside calls the test makes.
 * Those bytes go from the master side into the virtual terminal, whose answers to queries are
 * written back as input, while standard error is gathered from a pipe of its own. waitUntil() and
 * waitExit() look at the state first, then sleep in poll() until output, errors or the program's
 * exit arrive, up to a deadline.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace cdinsert::test {
namespace {

using Clock = std::chrono::steady_clock;

// The message is built from errno, so this has to follow the system call it judges with nothing in
// between.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void setNonBlocking(int fd) {
  check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
}

// Both sides of a new pseudo-terminal, close-on-exec from the moment they
// exist: a child that another thread starts meanwhile inherits neither, and a
// hang-up comes when this session closes its side.
void openTerminal(int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(master >= 0, "posix_openpt");
  check(grantpt(master) == 0 && unlockpt(master) == 0, "unlockpt");
  char name[64];
  check(ptsname_r(master, name, sizeof name) == 0, "ptsname_r");
  slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(slave >= 0, name);
}

bool setWindowSize(int fd, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return ioctl(fd, TIOCSWINSZ, &size) == 0;
}

// In the child: `from` becomes descriptor `to`, open across exec. dup2() onto
// itself would leave close-on-exec set.
void keepAs(int from, int to) {
  if (from == to) {
    fcntl(to, F_SETFD, 0);
  } else {
    dup2(from, to);
  }
}

// The modes of a freshly opened terminal window, as a shell user finds them.
termios userModes(int fd) {
  termios modes{};
  check(tcgetattr(fd, &modes) == 0, "tcgetattr");
  modes.c_iflag |= IUTF8;
  check(tcsetattr(fd, TCSANOW, &modes) == 0, "tcsetattr");
  // tcsetattr() reports success when it could make even one of the changes, so the modes are read
  // back: the baseline for later comparisons must be what the kernel really holds.
  check(tcgetattr(fd, &modes) == 0, "tcgetattr");
  return modes;
}

}  // namespace

PtySession::PtySession(const PtyOptions& options) : terminal_(options.rows, options.columns) {
  // Built before the fork: in a child forked from a process with several threads, allocating
  // memory could wait for a lock that no thread there will release.
  ExecImage image(options.argv, options.env, options.workdir);
  openTerminal(master_, slave_);
  // Set before the program exists, so its first query for the window size already gets these rows
  // and columns.
  check(setWindowSize(master_, options.rows, options.columns), "TIOCSWINSZ");
  setNonBlocking(master_);
  initialModes_ = userModes(slave_);
  int pipeFds[2];
  check(pipe2(pipeFds, O_CLOEXEC) == 0, "pipe2");
  errors_ = pipeFds[0];
  setNonBlocking(errors_);
  initialCursor_ = terminal_.cursor();
  pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // Only the leader of a session without a terminal can take one as its controlling terminal, so
    // setsid() precedes TIOCSCTTY. Hang-ups and window size signals reach the program through that
    // tie.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    keepAs(slave_, STDIN_FILENO);
    keepAs(slave_, STDOUT_FILENO);
    keepAs(pipeFds[1], STDERR_FILENO);
    image.exec();
  }
  // With this copy of the write end left open, readErrors() would never meet the end of the pipe.
  close(pipeFds[1]);
  child_.emplace(pid);
}

PtySession::~PtySession() {
  child_->kill();
  // closeMaster() and readErrors() set a descriptor to -1 once they have closed it, which keeps it
  // from being closed twice here.
  for (int fd : {master_, slave_, errors_}) {
    if (fd >= 0) close(fd);
  }
}

std::vector<std::string> PtySession::rows() const {
  std::vector<std::string> all;
  for (int r = 1; r <= terminal_.rows(); ++r) all.push_back(terminal_.row(r));
  return all;
}

// Reads until the terminal has nothing more; a read that finds nothing also
// collects what the kernel still holds in flight, so after the program's end
// a read that comes back empty means all of its output is in.
bool PtySession::readOutput() {
  if (master_ < 0) return false;
  bool any = false;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    outputBytes_ += static_cast<size_t>(n);
    terminal_.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  std::string replies = terminal_.takeReplies();
  if (!replies.empty()) {
    ssize_t ignored = write(master_, replies.data(), replies.size());
    (void)ignored;
  }
  return any;
}

void PtySession::readErrors() {
  if (errors_ < 0) return;
  char buffer[1024];
  for (;;) {
    ssize_t n = read(errors_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      errorOutput_.append(buffer, static_cast<size_t>(n));
      continue;
    }
    // A read of 0 means that no process holds the write end any more. Setting -1 ends
    // drainErrors() and takes the pipe out of later polls, which would otherwise return at once on
    // its hang-up.
    if (n == 0) {
      close(errors_);
      errors_ = -1;
    }
    return;
  }
}

void PtySession::pump(std::chrono::milliseconds wait) {
  // poll() passes over negative descriptors, so a closed master or a finished error pipe needs no
  // case of its own.
  pollfd fds[] = {{master_, POLLIN, 0}, {errors_, POLLIN, 0}, {child_->exitFd(), POLLIN, 0}};
  int ready = poll(fds, 3, static_cast<int>(wait.count()));
  if (ready > 0 && fds[2].revents != 0) child_->reap();
  readOutput();
  readErrors();
}

testing::AssertionResult PtySession::failure(std::string_view what) const {
  return testing::AssertionFailure() << what << "\n"
                                     << terminal_.dump() << "stderr: \"" << errorOutput_ << "\"";
}

testing::AssertionResult PtySession::waitUntil(const std::function<bool(const PtySession&)>& done,
                                               std::string_view what,
                                               std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Sampled before the read, so that an empty read after a known end proves that no output is
    // left. The other way round, text written between the read and the check would be missed.
    // `done` is tested before giving up, so text that arrives just as the program ends still
    // counts.
    bool ended = child_->ended();
    bool fresh = readOutput();
    if (done(*this)) return testing::AssertionSuccess();
    if (ended && !fresh) {
      return failure("the program ended (" + describeStatus(child_->status()) +
                     ") without showing " + std::string(what));
    }
    if (Clock::now() >= deadline) {
      return failure("gave up after " + std::to_string(timeout.count()) + " ms waiting for " +
                     std::string(what));
    }
    pump(std::chrono::milliseconds{millisecondsUntil(deadline)});
  }
}

testing::AssertionResult PtySession::waitForText(int row, std::string_view text,
                                                 std::chrono::milliseconds timeout) {
  std::string what = "\"" + std::string(text) + "\" on row " + std::to_string(row);
  // Matches anywhere in the row. The row comes trimmed, so blanks at the end of `text` match only
  // where something follows them.
  return waitUntil([&](const PtySession& s) { return s.row(row).find(text) != std::string::npos; },
                   what, timeout);
}

void PtySession::type(std::string_view bytes) {
  auto deadline = Clock::now() + kDeadline;
  while (!bytes.empty()) {
    if (master_ < 0) {
      ADD_FAILURE() << "typing after the terminal was closed";
      return;
    }
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (errno != EAGAIN && errno != EINTR) {
      ADD_FAILURE() << "typing failed: " << std::strerror(errno);
      return;
    } else if (Clock::now() >= deadline) {
      ADD_FAILURE() << "the program took no input for " << kDeadline.count() << " ms";
      return;
    } else {
      // The terminal's input is full. Reading output meanwhile lets a program that is stuck
      // writing go on and take its input.
      pump(std::chrono::milliseconds{10});
    }
  }
  pump();
}

void PtySession::resize(int rows, int columns) {
  terminal_.resize(rows, columns);
  if (!setWindowSize(master_, rows, columns)) {
    ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
  }
}

void PtySession::closeMaster() {
  // Output still unread would be lost with the master side.
  readOutput();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtySession::drainErrors(Clock::time_point deadline) {
  // A process the program started may still hold the pipe after the program's own end, so the
  // deadline bounds the wait.
  while (errors_ >= 0 && Clock::now() < deadline) {
    pollfd fd{errors_, POLLIN, 0};
    poll(&fd, 1, millisecondsUntil(deadline));
    readErrors();
  }
}

pid_t PtySession::foregroundGroup() const {
  return tcgetpgrp(master_);
}

void PtySession::blockOutput() {
  char name[64];
  check(ptsname_r(master_, name, sizeof name) == 0, "ptsname_r");
  // A separate open, because O_NONBLOCK belongs to the open file: set on slave_, it would also
  // change the program's standard input and output, which share that one.
  const int filler = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  check(filler >= 0, name);
  // Smaller and smaller writes, until not one byte more fits.
  const std::string block(4096, ' ');
  // Sizes run 4096, 2048 and so on down to 1; halving 1 gives 0 and ends the loop.
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (write(filler, block.data(), size) > 0) {
    }
  }
  close(filler);
}

std::optional<int> PtySession::waitExitUnread(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!child_->reap() && Clock::now() < deadline) {
    // Watches the exit alone, since pump() would read the output and make room for a blocked
    // program.
    pollfd fd{child_->exitFd(), POLLIN, 0};
    poll(&fd, 1, millisecondsUntil(deadline));
  }
  if (child_->ended()) return child_->status();
  child_->kill();
  return std::nullopt;
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!child_->reap() && Clock::now() < deadline) {
    // Reading while waiting matters: a program whose output fills the terminal could not reach its
    // end otherwise.
    pump(std::chrono::milliseconds{millisecondsUntil(deadline)});
  }
  if (!child_->ended()) {
    child_->kill();
    readOutput();
    readErrors();
    return std::nullopt;
  }
  readOutput();
  drainErrors(deadline);
  return child_->status();
}

testing::AssertionResult PtySession::exitsWith(int code, std::chrono::milliseconds timeout) {
  std::optional<int> status = waitExit(timeout);
  // A death by signal never matches, whatever its number, and neither does a run killed at the
  // deadline.
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == code) {
    return testing::AssertionSuccess();
  }
  std::string got = status ? describeStatus(status) : "still running at the deadline, killed";
  return failure("expected exit " + std::to_string(code) + ", got " + got);
}

termios PtySession::modes() const {
  termios now{};
  // On Linux the master side reports the settings of the slave side, so this shows what the
  // program has set.
  if (master_ < 0 || tcgetattr(master_, &now) != 0) {
    ADD_FAILURE() << "cannot read the terminal's modes: " << std::strerror(errno);
  }
  return now;
}

}  // namespace cdinsert::test
