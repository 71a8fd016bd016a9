#pragma once
#include <sys/types.h>
#include <chrono>
#include <cstdint>

#include "os/unique_fd.h"
#include "print/wait_interrupt.h"

namespace cdinsert::ports {

using PortClock = std::chrono::steady_clock;

// What a transfer answers besides 0 (done) and an errno: the other side
// closed (reading), or a break was asked for.
inline constexpr int kEndOfStream = -1;
inline constexpr int kBreakAsked = -2;

// The waits of one printer byte: one deadline, fixed when the byte is
// offered, that signals and retries never extend, and the break watch polled
// beside the port's own descriptor.
class PortWait {
 public:
  PortWait(PortClock::time_point deadline, WaitInterrupt* interrupt)
      : deadline_(deadline), interrupt_(interrupt) {}

  // Waits until `fd` reports `events` (0), the deadline (ETIMEDOUT) or a
  // break (kBreakAsked).
  int until(int fd, short events);
  // Waits `pause`, or less when the deadline comes first, for what cannot be
  // polled; answers as until() does.
  int pause(std::chrono::milliseconds pause);
  bool expired() const { return PortClock::now() >= deadline_; }

 private:
  int waitFor(int fd, short events, PortClock::time_point end);

  PortClock::time_point deadline_;
  WaitInterrupt* interrupt_;
};

// One attempt to write one byte, as write(2) answers it, except that a broken
// pipe or closed connection gives EPIPE and never a SIGPIPE, and a file over
// its size limit gives EFBIG and never a SIGXFSZ. A send never blocks, even on
// a blocking socket.
using ByteWriter = ssize_t (*)(int fd, uint8_t byte);
ssize_t writeWithoutSignals(int fd, uint8_t byte);
ssize_t sendWithoutSigpipe(int socket, uint8_t byte);
// The writer for a pipe or file from now on: a plain write, one system call
// a byte, while SIGPIPE and SIGXFSZ are both ignored (as cdinsert ignores
// them for its runs); otherwise writeWithoutSignals.
ByteWriter pipeWriter();

// Writes one byte through a non-blocking descriptor, waiting for room within
// `wait`. Returns 0 when done, ETIMEDOUT, kBreakAsked or the errno.
int writeByte(int fd, uint8_t byte, PortWait& wait, ByteWriter writer);

// Sets O_NONBLOCK; returns 0 or the errno.
int makeNonBlocking(int fd);

}  // namespace cdinsert::ports
