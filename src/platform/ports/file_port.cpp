#include "platform/ports/file_port.h"

#include <fcntl.h>
#include <cerrno>

#include "platform/ports/port_text.h"

namespace cdinsert::platform {

FilePort::FilePort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase("file:" + path), path_(std::move(path)), timeOut_(timeOut) {}

std::string FilePort::finish() {
  file_.reset();
  return "";
}

uint8_t FilePort::deliver(uint8_t byte) {
  if (!file_.valid()) {
    // Non-blocking, so that a FIFO without a reader fails at once and a
    // stalled one runs into the time-out; a regular file never waits.
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return failWithError(kStatusIoError, errno);
    file_.reset(fd);
    writer_ = pipeWriter();
  }
  const int error = writeByteBefore(file_.get(), byte, PortClock::now() + timeOut_, writer_);
  if (error == ETIMEDOUT)
    return fail(kStatusTimeOut, "nothing taken within " + durationText(timeOut_));
  if (error != 0) return failWithError(kStatusIoError, error);
  return kStatusReady;
}

}  // namespace cdinsert::platform
