/*
 * Switches a terminal to single-key reading and back, writes to it within a time limit, and asks
 * for its size and character set. The caller keeps the termios it found: a changed copy becomes
 * the keyboard modes, and the original goes back at the end. Nothing is stored here between calls.
 */
#include "terminal/terminal_modes.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace cdinsert::terminal {

namespace {

constexpr long kNanosecondsPerMs = 1000000;

long millisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative and the sum still comes out right: from 1.9 s to 2.1 s is
  // 1000 - 800 = 200 ms.
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / kNanosecondsPerMs;
}

}  // namespace

termios keyboardModes(const termios& original) {
  termios modes = original;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

int setModes(int fd, int when, const termios& modes) {
  int result = 0;
  do {
    result = tcsetattr(fd, when, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

void restoreModes(int fd, const termios& original) {
  tcflush(fd, TCIFLUSH);
  setModes(fd, TCSANOW, original);
}

// The descriptor's file status flags are shared with every process that has
// the terminal open (the shell too), so O_NONBLOCK is set only for the while.
bool writeWithin(int fd, std::string_view bytes, int timeoutMs) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    // The limit covers the whole call, not each wait: with 200 ms allowed and 150 gone, poll gets
    // 50. A signal during poll only leads round to another write and a fresh count.
    const long left = timeoutMs - millisecondsSince(start);
    if (left <= 0) break;
    pollfd wait{fd, POLLOUT, 0};
    if (poll(&wait, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
  return bytes.empty();
}

std::optional<WindowSize> windowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_row, size.ws_col};
}

bool terminalIsUtf8() {
  const char* name = setlocale(LC_CTYPE, nullptr);
  // A null locale only asks and changes nothing; a program that never called setlocale is still in
  // "C" and so counts as UTF-8.
  if (name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)) return true;
  const char* codeset = nl_langinfo(CODESET);
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

}  // namespace cdinsert::terminal
