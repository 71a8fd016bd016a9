#include "ports/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "os/signals.h"

namespace cdinsert::ports {

namespace {

// A driver without poll support (the parallel printer driver) reports room at
// once; after such an answer the next wait pauses this long instead.
constexpr std::chrono::milliseconds kRetryPause{5};
// How often a wait looks at a break watch that has no descriptor to poll.
constexpr std::chrono::milliseconds kBreakLook{100};
constexpr std::size_t kMostWakeFds = 4;

int remainingMs(PortClock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - PortClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

os::Outcome PortWait::until(int fd, short events) {
  return waitFor(fd, events, deadline_);
}

os::Outcome PortWait::pause(std::chrono::milliseconds pause) {
  os::Outcome result = waitFor(-1, 0, std::min(PortClock::now() + pause, deadline_));
  if (result.kind() == os::Outcome::Kind::kTimedOut && !expired()) return {};
  return result;
}

os::Outcome PortWait::waitFor(int fd, short events, PortClock::time_point end) {
  std::array<pollfd, kMostWakeFds + 1> entries{};
  std::size_t count = 0;
  if (fd >= 0) entries[count++] = {fd, events, 0};
  const std::size_t watched = count;
  if (interrupt_ != nullptr) {
    for (const int wake : interrupt_->wakeFds())
      if (count < entries.size()) entries[count++] = {wake, POLLIN, 0};
  }
  const bool canPollBreaks = count > watched;
  for (;;) {
    // Signals, keys and wake-ups come back here: the deadline stays as it was.
    if (interrupt_ != nullptr && interrupt_->breakRequested()) return os::Outcome::breakAsked();
    if (PortClock::now() >= end) return os::Outcome::timedOut();
    int timeoutMs = remainingMs(end);
    if (interrupt_ != nullptr && !canPollBreaks)
      timeoutMs = std::min(timeoutMs, static_cast<int>(kBreakLook.count()));
    const int result = poll(entries.data(), count, timeoutMs);
    if (result > 0 && watched > 0 && entries[0].revents != 0) return {};
  }
}

Writer pipeWriter() {
  if (!os::isIgnored(SIGPIPE) || !os::isIgnored(SIGXFSZ)) return os::writeWithoutSignals;
  return [](int fd, const void* data, std::size_t size) { return write(fd, data, size); };
}

ssize_t sendWithoutSigpipe(int socket, const void* data, std::size_t size) {
  return send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

os::Outcome writeAll(int fd, std::span<const uint8_t> bytes, PortWait& wait, Writer writer) {
  bool roomReported = false;
  while (!bytes.empty()) {
    const ssize_t written = writer(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
      roomReported = false;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return os::Outcome::systemError(errno);
    if (wait.expired()) return os::Outcome::timedOut();
    os::Outcome waited = roomReported ? wait.pause(kRetryPause) : wait.until(fd, POLLOUT);
    if (!waited.ok()) return waited;
    roomReported = !roomReported;
  }
  return {};
}

os::Outcome writeWhenReady(int fd, std::span<const uint8_t> bytes, PortWait& wait, Writer writer) {
  while (!bytes.empty()) {
    if (os::Outcome ready = wait.until(fd, POLLOUT); !ready.ok()) return ready;
    // Room for PIPE_BUF bytes at least (or an error, which the write
    // tells): a blocking write of no more returns at once.
    const ssize_t written = writer(fd, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
    if (written > 0) bytes = bytes.subspan(static_cast<std::size_t>(written));
    if (written < 0 && errno != EINTR && errno != EAGAIN) return os::Outcome::systemError(errno);
  }
  return {};
}

os::Outcome makeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
    return os::Outcome::systemError(errno);
  return {};
}

}  // namespace cdinsert::ports
