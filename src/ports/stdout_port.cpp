#include "ports/stdout_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <cerrno>

namespace cdinsert::ports {

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output", timeOut), fd_(fd), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  if (!chosen_) chooseWay();
  if (writeFirstTo_ >= 0) return writeByteTo(writeFirstTo_, byte, writer_, "nothing taken");
  return waitThenWrite(byte);
}

void StdoutPort::chooseWay() {
  chosen_ = true;
  struct stat info {};
  if (fstat(fd_, &info) != 0) return;
  if (S_ISREG(info.st_mode)) {
    writeFirstTo_ = fd_;
  } else if (S_ISSOCK(info.st_mode)) {
    writer_ = sendWithoutSigpipe;
    writeFirstTo_ = fd_;
  } else if (S_ISFIFO(info.st_mode)) {
    // The same pipe, opened anew: its flags are its own.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    ownPipe_.reset(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    writeFirstTo_ = ownPipe_.get();
  }
}

uint8_t StdoutPort::waitThenWrite(uint8_t byte) {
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
