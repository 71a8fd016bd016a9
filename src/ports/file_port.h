#pragma once
#include <chrono>
#include <string>

#include "files/whole_file.h"
#include "ports/port_base.h"

namespace cdinsert::ports {

// The raw printer stream written to a file, whole or not at all: a new file
// beside the target from the first byte, put in its place only when the job
// is complete (a FIFO, a device or one of the program's own descriptors
// takes the bytes as they come). A regular file or a FIFO takes the
// stream in pieces (PortBase); a device or a terminal named so, each byte
// as it comes.
class FilePort final : public PortBase {
 public:
  explicit FilePort(std::string path, std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  bool holdsBytes() const override { return holdsBytes_; }
  uint8_t deliver(uint8_t byte) override;
  uint8_t write(std::span<const uint8_t> bytes);
  uint8_t completeJob() override;
  void release(bool complete) override;
  std::string deliveredLine() const override;

  std::string path_;
  files::WholeFile file_;
  Writer writer_ = nullptr;  // chosen when the file is opened
  bool holdsBytes_ = true;   // until the file opened turns out to take bytes as they come
};

}  // namespace cdinsert::ports
