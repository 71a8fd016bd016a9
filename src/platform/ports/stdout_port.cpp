#include "platform/ports/stdout_port.h"

#include <poll.h>
#include <cerrno>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_text.h"

namespace cdinsert::platform {

namespace {

int remainingMs(PortClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PortClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output"), fd_(fd), timeOut_(timeOut), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  const auto deadline = PortClock::now() + timeOut_;
  for (;;) {
    pollfd entry{fd_, POLLOUT, 0};
    const int ready = poll(&entry, 1, remainingMs(deadline));
    if (ready < 0 && errno != EINTR) return failWithError(kStatusIoError, errno);
    if (ready > 0) {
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
