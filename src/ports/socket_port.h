#pragma once
#include <chrono>
#include <string>

#include "ports/port_base.h"

namespace cdinsert::ports {

// A printer emulator on a Unix stream socket: each byte is written, then the
// emulator answers it with one status byte. The connection is made at the
// first byte, within that byte's deadline. The first 50 ms of the wait for an
// answer block in the read, which only a signal ends early; the rest of it
// polls with the break watch.
class SocketPort final : public PortBase {
 public:
  explicit SocketPort(std::string path, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  void release(bool complete) override;
  uint8_t connectSocket();
  uint8_t answer();

  std::string path_;
  os::UniqueFd socket_;
};

}  // namespace cdinsert::ports
