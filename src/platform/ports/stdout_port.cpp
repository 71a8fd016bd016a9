/*
 * Writes printer bytes to a descriptor whose flags it leaves alone, so it polls for room before
 * each write. The same poll watches the interrupt's descriptors, which lets a break end the wait
 * early.
 */
#include "platform/ports/stdout_port.h"

#include <poll.h>
#include <cerrno>
#include <vector>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_text.h"

namespace cdinsert::platform {

namespace {

int remainingMs(PortClock::time_point deadline) {
  // Rounding up keeps 0.4 ms from becoming 0, which would make poll() spin until the deadline. A
  // passed deadline gives 0, as a negative value would make poll() wait without limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PortClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

StdoutPort::StdoutPort(int fd, WaitInterrupt& interrupt, std::chrono::milliseconds timeOut)
    : PortBase("standard output"),
      fd_(fd),
      interrupt_(interrupt),
      timeOut_(timeOut),
      writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  const auto deadline = PortClock::now() + timeOut_;
  // The output descriptor must stay first, since front() is read for its result below.
  std::vector<pollfd> entries{{fd_, POLLOUT, 0}};
  for (const int fd : interrupt_.wakeFds()) entries.push_back({fd, POLLIN, 0});
  for (;;) {
    const int ready = poll(entries.data(), entries.size(), remainingMs(deadline));
    if (ready < 0 && errno != EINTR) return failWithError(kStatusIoError, errno);
    // Tested before the write, so once a break is seen the byte is not sent, even if there is
    // room.
    if (interrupt_.breakRequested()) return fail(kStatusTimeOut, "a break was asked for");
    if (ready > 0 && entries.front().revents != 0) {
      // Room for one byte (or an error, which the write tells): a blocking
      // write of it returns at once.
      const ssize_t written = writer_(fd_, byte);
      if (written == 1) return kStatusReady;
      if (written < 0 && errno != EINTR && errno != EAGAIN)
        return failWithError(kStatusIoError, errno);
    }
    if (PortClock::now() >= deadline)
      return fail(kStatusTimeOut, "nothing taken within " + durationText(timeOut_));
  }
}

}  // namespace cdinsert::platform
