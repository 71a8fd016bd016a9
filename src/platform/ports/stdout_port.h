#pragma once
#include <chrono>
#include <string>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_base.h"
#include "platform/ports/wait_interrupt.h"

namespace cdinsert::platform {

// The raw printer stream on standard output (`-o -`), each byte written as
// it comes. The descriptor is shared with whoever started the program, so
// its flags are left alone: the port waits until it can take a byte (within
// the time-out, or until `interrupt` reports a break) and then writes it.
class StdoutPort final : public PortBase {
 public:
  StdoutPort(int fd, WaitInterrupt& interrupt, std::chrono::milliseconds timeOut = kPortTimeOut);
  std::string finish() override { return ""; }

 private:
  uint8_t deliver(uint8_t byte) override;

  int fd_;
  WaitInterrupt& interrupt_;
  std::chrono::milliseconds timeOut_;
  ByteWriter writer_;
};

}  // namespace cdinsert::platform
