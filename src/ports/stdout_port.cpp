#include "ports/stdout_port.h"

namespace cdinsert::ports {

StdoutPort::StdoutPort(int fd, std::chrono::milliseconds timeOut)
    : PortBase("standard output", timeOut), fd_(fd), writer_(pipeWriter()) {}

uint8_t StdoutPort::deliver(uint8_t byte) {
  const os::Outcome written = writeByteWhenReady(fd_, byte, byteWait(), writer_);
  return written.ok() ? kStatusReady : failWait(written, "nothing taken");
}

}  // namespace cdinsert::ports
