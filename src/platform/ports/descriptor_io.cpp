#include "platform/ports/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

namespace cdinsert::platform {

namespace {

// A driver without poll support (the parallel printer driver) reports room at
// once; after such an answer the next wait sleeps this long instead.
constexpr std::chrono::milliseconds kRetryPause{5};

int remainingMs(PortClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PortClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` until the deadline; true when poll reported anything.
bool pollUntil(int fd, short events, PortClock::time_point deadline) {
  pollfd entry{fd, events, 0};
  const int result = poll(&entry, 1, remainingMs(deadline));
  return result > 0;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

ssize_t writeWithoutSigpipe(int fd, uint8_t byte) {
  // SIGPIPE is blocked for the write, and one it raised is taken back, so the
  // port is safe whatever the program's disposition for it.
  sigset_t pipeSignal, previous, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = write(fd, &byte, 1);
  const int error = errno;
  if (written < 0 && error == EPIPE && !wasPending) {
    const timespec noWait{};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

ByteWriter pipeWriter() {
  struct sigaction current {};
  const bool ignored = sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
  if (!ignored) return writeWithoutSigpipe;
  return [](int fd, uint8_t byte) { return write(fd, &byte, 1); };
}

ssize_t sendWithoutSigpipe(int socket, uint8_t byte) {
  return send(socket, &byte, 1, MSG_NOSIGNAL);
}

int writeByteBefore(int fd, uint8_t byte, PortClock::time_point deadline, ByteWriter writer) {
  bool roomReported = false;
  for (;;) {
    const ssize_t written = writer(fd, byte);
    if (written == 1) return 0;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return errno;
    if (PortClock::now() >= deadline) return ETIMEDOUT;
    if (roomReported) {
      std::this_thread::sleep_for(
          std::min<PortClock::duration>(kRetryPause, deadline - PortClock::now()));
      roomReported = false;
    } else {
      roomReported = pollUntil(fd, POLLOUT, deadline);
    }
  }
}

int readByteBefore(int fd, uint8_t& byte, PortClock::time_point deadline) {
  // The answer is seldom there yet: wait for it first, then read.
  for (;;) {
    if (!pollUntil(fd, POLLIN, deadline) && PortClock::now() >= deadline) return ETIMEDOUT;
    const ssize_t got = read(fd, &byte, 1);
    if (got == 1) return 0;
    if (got == 0) return kEndOfStream;
    if (errno != EINTR && errno != EAGAIN) return errno;
  }
}

int makeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
  return 0;
}

}  // namespace cdinsert::platform
