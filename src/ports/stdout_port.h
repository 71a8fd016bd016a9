#pragma once
#include <chrono>
#include <string>

#include "ports/port_base.h"

namespace cdinsert::ports {

// The raw printer stream on standard output (`-o -`), each byte written as
// it comes. The descriptor is shared with whoever started the program, so
// its flags are left alone: the port waits until it can take a byte (within
// the byte's deadline, or until a break) and then writes it. What was
// written stays written: a pipe cannot take it back.
class StdoutPort final : public PortBase {
 public:
  explicit StdoutPort(int fd, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  void release(bool) override {}

  int fd_;
  Writer writer_;
};

}  // namespace cdinsert::ports
