#pragma once
#include <sys/types.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "os/outcome.h"
#include "os/unique_fd.h"
#include "print/wait_interrupt.h"

namespace cdinsert::ports {

using PortClock = std::chrono::steady_clock;

// The waits of one printer byte: one deadline, fixed when the byte is
// offered, that signals and retries never extend, and the break watch polled
// beside the port's own descriptor.
class PortWait {
 public:
  PortWait(PortClock::time_point deadline, WaitInterrupt* interrupt)
      : deadline_(deadline), interrupt_(interrupt) {}

  // Waits until `fd` reports `events` (done), the deadline or a break.
  os::Outcome until(int fd, short events);
  // Waits `pause`, or less when the deadline comes first, for what cannot be
  // polled; answers as until() does.
  os::Outcome pause(std::chrono::milliseconds pause);
  bool expired() const { return PortClock::now() >= deadline_; }

 private:
  os::Outcome waitFor(int fd, short events, PortClock::time_point end);

  PortClock::time_point deadline_;
  WaitInterrupt* interrupt_;
};

// One attempt to write, as write(2) answers it, except that a broken pipe or
// closed connection gives EPIPE and never a SIGPIPE, and a file over its size
// limit gives EFBIG and never a SIGXFSZ. A send never blocks, even on a
// blocking socket.
using Writer = ssize_t (*)(int fd, const void* data, std::size_t size);
ssize_t sendWithoutSigpipe(int socket, const void* data, std::size_t size);
// The writer for a pipe, file or device: a plain write, one system call,
// while SIGPIPE and SIGXFSZ are both ignored (as cdinsert ignores them for
// its runs); otherwise one that holds both back for the write and takes
// back one it raised.
Writer pipeWriter();

// Writes all of `bytes` through a non-blocking descriptor, waiting for room
// within `wait`: done, the deadline, a break or the system's failure.
os::Outcome writeAll(int fd, std::span<const uint8_t> bytes, PortWait& wait, Writer writer);
inline os::Outcome writeByte(int fd, uint8_t byte, PortWait& wait, Writer writer) {
  return writeAll(fd, {&byte, 1}, wait, writer);
}
// Writes `bytes` through a descriptor shared with whoever started the
// program, whose flags stay as they are (it may block): each time waits
// within `wait` until it can take bytes, then writes no more than a pipe
// then takes without blocking (PIPE_BUF).
os::Outcome writeWhenReady(int fd, std::span<const uint8_t> bytes, PortWait& wait, Writer writer);

// Sets O_NONBLOCK.
os::Outcome makeNonBlocking(int fd);

}  // namespace cdinsert::ports
