#pragma once
#include <chrono>
#include <string>

#include "os/unique_fd.h"
#include "ports/port_base.h"

namespace cdinsert::ports {

// The raw printer stream on standard output (`-o -`), each byte written as
// it comes. The descriptor is shared with whoever started the program, so
// its flags are left alone. Each byte is written first, and waited for
// (within the byte's deadline, or until a break) only when there is no room:
// a regular file always has room, a socket is sent to without blocking, and
// a pipe is written through a non-blocking description of its own. Anything
// else (a terminal, a device) is waited for before each byte, so that a
// write never blocks. What was written stays written: a pipe cannot take it
// back.
class StdoutPort final : public PortBase {
 public:
  explicit StdoutPort(int fd, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  void release(bool) override {}
  void chooseWay();

  int fd_;
  Writer writer_;
  bool chosen_ = false;
  int writeFirstTo_ = -1;  // where a byte is written before any wait; -1: wait first
  os::UniqueFd ownPipe_;   // the pipe's own non-blocking description
};

}  // namespace cdinsert::ports
