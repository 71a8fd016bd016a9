/*
 * Picks a way of writing from the descriptor's file type when the first byte arrives, then sends
 * that byte and the later ones the same way.
 */
#include "ports/stdout_port.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace cdinsert::ports {

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output", timeOut), fd_(fd), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  // chosen_ is set on the first call, so the test for a piecewise output happens once; a socket or
  // terminal falls through to the write below.
  if (!chosen_ && chooseWay())
    return takeInPieces(byte, [this](std::span<const uint8_t> piece) { return write(piece); });
  return write({&byte, 1});
}

uint8_t StdoutPort::write(std::span<const uint8_t> bytes) {
  const os::Outcome written = writeFirstTo_ >= 0
                                  ? writeAll(writeFirstTo_, bytes, byteWait(), writer_)
                                  : writeWhenReady(fd_, bytes, byteWait(), writer_);
  return written.ok() ? kStatusReady : failWait(written, "nothing taken");
}

bool StdoutPort::chooseWay() {
  chosen_ = true;
  struct stat info {};
  // With no file type known, writeFirstTo_ stays -1 and write() waits for room before using fd_.
  if (fstat(fd_, &info) != 0) return false;
  if (S_ISREG(info.st_mode)) {
    writeFirstTo_ = fd_;
    return true;
  }
  if (S_ISSOCK(info.st_mode)) {
    writer_ = sendWithoutSigpipe;
    writeFirstTo_ = fd_;
  } else if (S_ISFIFO(info.st_mode)) {
    // The same pipe, opened anew: its flags are its own.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    ownPipe_.reset(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    writeFirstTo_ = ownPipe_.get();
    return true;
  }
  return false;
}

}  // namespace cdinsert::ports
