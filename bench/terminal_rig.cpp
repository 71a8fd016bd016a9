/*
 * Gives terminal code a pseudo-terminal to read keys from and a pipe to paint into. `type` feeds
 * the master side; `drain` empties the pipe and returns the byte count. The constructor opens all
 * four descriptors or throws, and the destructor closes them.
 */
#include "terminal_rig.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace cdinsert::bench {

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void closeIfOpen(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace

TerminalRig::TerminalRig() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    // Closing can change errno, which `fail` reads for the exception. The destructor does not run
    // when the constructor throws, so both sides are closed here.
    const int error = errno;
    closeIfOpen(master_);
    closeIfOpen(slave_);
    errno = error;
    fail("pipe2");
  }
  pipeRead_ = ends[0];
  pipeWrite_ = ends[1];
  // The rig holds the write end itself, so an empty pipe never reports its end: without this flag
  // `drain` would block instead of returning.
  fcntl(pipeRead_, F_SETFL, O_NONBLOCK);
}

TerminalRig::~TerminalRig() {
  closeIfOpen(master_);
  closeIfOpen(slave_);
  closeIfOpen(pipeRead_);
  closeIfOpen(pipeWrite_);
}

void TerminalRig::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("write to the pseudo-terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t TerminalRig::drain() {
  std::array<char, 65536> buffer;
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = read(pipeRead_, buffer.data(), buffer.size());
    if (n > 0) {
      total += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return total;
    }
  }
}

}  // namespace cdinsert::bench
