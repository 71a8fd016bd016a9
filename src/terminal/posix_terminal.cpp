#include "terminal/posix_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace cdinsert::terminal {

namespace {

constexpr int kLeastRows = 24, kLeastColumns = 80;
// How long a lone Esc waits for the rest of a sequence.
constexpr int kEscapeWaitMs = 30;
// Once a break has come, output the terminal does not take within this long
// is given up, so a stuck terminal cannot keep the program from ending.
constexpr int kStuckWriteMs = 500;
// The most input taken at once, so a flood of it cannot hold up the program.
constexpr std::size_t kMostReadAtOnce = 65536;
constexpr std::string_view kBell = "\a";

termios currentModes(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0)
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  return modes;
}

WindowSize sizeOr(int fd, WindowSize fallback) {
  return windowSize(fd).value_or(fallback);
}

}  // namespace

std::optional<std::string> PosixTerminal::checkTerminal(int inFd, int outFd) {
  if (!isatty(inFd)) return "cdinsert: standard input is not a terminal";
  if (!isatty(outFd)) return "cdinsert: standard output is not a terminal";
  const auto size = windowSize(outFd);
  if (!size)
    return std::string("cdinsert: cannot read the terminal's size: ") + std::strerror(errno);
  if (size->rows >= kLeastRows && size->columns >= kLeastColumns) return std::nullopt;
  return "cdinsert: needs a terminal of at least 80x24, this one is " +
         std::to_string(size->columns) + "x" + std::to_string(size->rows);
}

PosixTerminal::PosixTerminal(int inFd, int outFd)
    : inFd_(inFd),
      outFd_(outFd),
      original_(currentModes(inFd)),
      utf8_(terminalIsUtf8()),
      size_(sizeOr(outFd, {console::Screen::kRows, console::Screen::kColumns})),
      signals_(inFd, outFd, original_),
      decoder_(utf8_),
      painter_(utf8_, size_.rows, size_.columns),
      wakeFds_{inFd, signals_.wakeFd()},
      lastInput_(std::chrono::steady_clock::now()) {
  if (setModes(inFd_, TCSADRAIN, keyboardModes(original_)) != 0)
    throw std::system_error(errno, std::generic_category(), "tcsetattr");
}

void PosixTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  if (!outputLost_ && writeWithin(outFd_, kTerminalReset, kStuckWriteMs) &&
      !painter_.cursorAtLineStart())
    writeWithin(outFd_, kNextLine, kStuckWriteMs);
  restoreModes(inFd_, original_);
  signals_.uninstall();
}

void PosixTerminal::show(const console::Screen& screen) {
  if (restored_) return;
  if (signals_.takeContinue()) {
    setModes(inFd_, TCSANOW, keyboardModes(original_));
    painter_.terminalReset();
  }
  if (signals_.takeResize()) {
    size_ = sizeOr(outFd_, size_);
    painter_.resize(size_.rows, size_.columns);
  }
  output_.clear();
  painter_.paint(screen, output_);
  // While the output goes out, a way out cannot know where the cursor
  // stands: it then starts a new line, at worst one more than needed.
  if (!output_.empty()) signals_.noteCursorAtLineStart(false);
  send(output_);
  signals_.noteCursorAtLineStart(painter_.cursorAtLineStart());
}

void PosixTerminal::beep() {
  if (!restored_) send(kBell);
}

void PosixTerminal::watchBreak(console::BreakRequest& request) {
  request_ = &request;
  signals_.watchBreak(request);
}

void PosixTerminal::takeReady(std::deque<console::Key>& queue) {
  takePending(queue);
  if (!inputEnded_ && !restored_) readAvailable(queue, false);
}

void PosixTerminal::wait(std::deque<console::Key>& queue) {
  const std::size_t before = queue.size();
  takePending(queue);
  while (queue.size() == before) {
    if (inputEnded_ || restored_) return requestBreak();
    if (request_ && request_->pending()) return;
    std::array<pollfd, 2> fds{{{signals_.wakeFd(), POLLIN, 0}, {inFd_, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), decoder_.escapePending() ? kEscapeWaitMs : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return requestBreak();
    if (ready == 0) {
      decoder_.expire(queue);
    } else if (fds[0].revents != 0) {
      signals_.drainWake();
      return;
    } else {
      readAvailable(queue, true);
    }
  }
}

void PosixTerminal::takePending(std::deque<console::Key>& queue) {
  queue.insert(queue.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

bool PosixTerminal::breakRequested() {
  if (!restored_) {
    signals_.drainWake();
    if (!inputEnded_) readAvailable(pending_, false);
  }
  return request_ && request_->pending();
}

// Reads what has arrived without blocking: the terminal's read waits for one
// byte, so each read follows a poll that found input.
void PosixTerminal::readAvailable(std::deque<console::Key>& queue, bool known) {
  std::array<char, 4096> buffer;
  std::size_t taken = 0;
  while (!inputEnded_ && taken < kMostReadAtOnce) {
    if (!known && !inputWaiting()) return;
    const ssize_t n = read(inFd_, buffer.data(), buffer.size());
    if (n > 0) {
      decode(std::string_view(buffer.data(), static_cast<std::size_t>(n)), queue);
      taken += static_cast<std::size_t>(n);
      // A read that did not fill the buffer took all there was.
      if (static_cast<std::size_t>(n) < buffer.size()) return;
      known = false;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else if (n == 0 || errno != EINTR) {
      endOfInput();
    }
  }
}

bool PosixTerminal::inputWaiting() const {
  for (;;) {
    pollfd fd{inFd_, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

// An Esc that has waited longer than a moment is the Esc key, however long
// ago the last look at the terminal was (a pause or a printer wait may lie
// between).
void PosixTerminal::decode(std::string_view bytes, std::deque<console::Key>& queue) {
  const auto now = std::chrono::steady_clock::now();
  if (decoder_.escapePending() && now - lastInput_ >= std::chrono::milliseconds(kEscapeWaitMs))
    decoder_.expire(queue);
  lastInput_ = now;
  if (decoder_.feed(bytes, queue)) {
    breakKey_ = true;
    requestBreak();
  }
}

void PosixTerminal::endOfInput() {
  inputEnded_ = true;
  requestBreak();
}

// Output waits as long as the terminal needs, until a break has come: from
// then on the program is on its way out, and what a terminal does not take
// within a moment is given up.
void PosixTerminal::send(std::string_view bytes) {
  while (!bytes.empty() && !outputLost_) {
    if (ending()) {
      if (!writeWithin(outFd_, bytes, kStuckWriteMs)) loseOutput();
      return;
    }
    const ssize_t n = write(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const bool full = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    if (!full || !awaitWritable()) loseOutput();
  }
}

bool PosixTerminal::ending() const {
  return breakKey_ || inputEnded_ || signals_.breakSignals() != 0;
}

// Waits until the terminal takes output; true also when a signal cut the
// wait short, so the caller looks again.
bool PosixTerminal::awaitWritable() const {
  pollfd fd{outFd_, POLLOUT, 0};
  const int ready = poll(&fd, 1, -1);
  if (ready < 0) return errno == EINTR;
  return ready > 0 && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

void PosixTerminal::loseOutput() {
  outputLost_ = true;
  requestBreak();
}

void PosixTerminal::requestBreak() {
  if (request_) {
    request_->request();
  } else {
    signals_.requestBreak();
  }
}

}  // namespace cdinsert::terminal
