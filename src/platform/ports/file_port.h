#pragma once
#include <chrono>
#include <string>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_base.h"

namespace cdinsert::platform {

// The raw printer stream written to a file, created or truncated at the
// first byte. Every byte is handed to the system as it comes.
class FilePort final : public PortBase {
 public:
  explicit FilePort(std::string path, std::chrono::milliseconds timeOut = kPortTimeOut);
  std::string finish() override;

 private:
  uint8_t deliver(uint8_t byte) override;

  std::string path_;
  std::chrono::milliseconds timeOut_;
  UniqueFd file_;
  ByteWriter writer_ = writeWithoutSigpipe;
};

}  // namespace cdinsert::platform
