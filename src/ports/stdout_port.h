#pragma once
#include <chrono>
#include <string>

#include "os/unique_fd.h"
#include "ports/port_base.h"

namespace cdinsert::ports {

// The raw printer stream on standard output (`-o -`). A regular file or a
// pipe takes it in pieces, handed over at each page's end too (PortBase); a
// socket, a terminal or a device each byte as it comes. The descriptor is
// shared with whoever started the program, so its flags are left alone.
// What is written is written first, and waited for (within the byte's
// deadline, or until a break) only when there is no room: a regular file
// always has room, a socket is sent to without blocking, and a pipe is
// written through a non-blocking description of its own. Anything else (a
// terminal, a device) is waited for before each write, so that a write
// never blocks. What was written stays written: a pipe cannot take it back.
class StdoutPort final : public PortBase {
 public:
  explicit StdoutPort(int fd, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  uint8_t write(std::span<const uint8_t> bytes);
  void release(bool) override {}
  // Chooses how to write; true when the output takes the stream in pieces.
  bool chooseWay();

  int fd_;
  Writer writer_;
  bool chosen_ = false;
  int writeFirstTo_ = -1;  // where a byte is written before any wait; -1: wait first
  os::UniqueFd ownPipe_;   // the pipe's own non-blocking description
};

}  // namespace cdinsert::ports
