#pragma once
#include <chrono>
#include <string>

#include "files/whole_file.h"
#include "ports/port_base.h"

namespace cdinsert::ports {

// The raw printer stream written to a file, whole or not at all: a new file
// beside the target from the first byte, put in its place only when the job
// is complete (a FIFO or a device takes the bytes as they come). Every byte is
// handed to the system as it comes.
class FilePort final : public PortBase {
 public:
  explicit FilePort(std::string path, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  uint8_t completeJob() override;
  void release(bool complete) override;
  std::string deliveredLine() const override;

  std::string path_;
  files::WholeFile file_;
  ByteWriter writer_ = writeWithoutSignals;
};

}  // namespace cdinsert::ports
