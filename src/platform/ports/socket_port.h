#pragma once
#include <chrono>
#include <string>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_base.h"

namespace cdinsert::platform {

// A printer emulator on a Unix stream socket: each byte is written, then the
// emulator answers it with one status byte.
class SocketPort final : public PortBase {
 public:
  explicit SocketPort(std::string path, std::chrono::milliseconds timeOut = kPortTimeOut);
  std::string finish() override;

 private:
  uint8_t deliver(uint8_t byte) override;
  uint8_t connectSocket();
  uint8_t answer(PortClock::time_point deadline);

  std::string path_;
  std::chrono::milliseconds timeOut_;
  UniqueFd socket_;
};

}  // namespace cdinsert::platform
