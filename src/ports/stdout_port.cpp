/*
 * Writes the stream to a descriptor it does not own. The first byte settles, once for the whole
 * job, whether bytes are written before or after waiting for room.
 */
#include "ports/stdout_port.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace cdinsert::ports {

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output", timeOut), fd_(fd), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  if (!chosen_) chooseWay();
  if (writeFirstTo_ >= 0) return writeByteTo(writeFirstTo_, byte, writer_, "nothing taken");
  const os::Outcome written = writeByteWhenReady(fd_, byte, byteWait(), writer_);
  return written.ok() ? kStatusReady : failWait(written, "nothing taken");
}

void StdoutPort::chooseWay() {
  chosen_ = true;
  struct stat info {};
  // With the kind unknown, writeFirstTo_ stays -1 and each byte waits before it is written.
  if (fstat(fd_, &info) != 0) return;
  if (S_ISREG(info.st_mode)) {
    writeFirstTo_ = fd_;
  } else if (S_ISSOCK(info.st_mode)) {
    writer_ = sendWithoutSigpipe;
    writeFirstTo_ = fd_;
  } else if (S_ISFIFO(info.st_mode)) {
    // The same pipe, opened anew: its flags are its own.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    // Setting O_NONBLOCK on fd_ itself would change it for every process sharing that description.
    ownPipe_.reset(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    writeFirstTo_ = ownPipe_.get();
  }
}

}  // namespace cdinsert::ports
