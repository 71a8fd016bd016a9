#include "ports/stdout_port.h"

#include <poll.h>
#include <cerrno>

namespace cdinsert::ports {

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output", timeOut), fd_(fd), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  for (;;) {
    if (const int result = byteWait().until(fd_, POLLOUT); result != 0)
      return failWait(result, "nothing taken");
    // Room for one byte (or an error, which the write tells): a blocking
    // write of it returns at once.
    const ssize_t written = writer_(fd_, byte);
    if (written == 1) return kStatusReady;
    if (written < 0 && errno != EINTR && errno != EAGAIN)
      return failWithError(kStatusIoError, errno);
  }
}

}  // namespace cdinsert::ports
