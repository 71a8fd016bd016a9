#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_base.h"

namespace cdinsert::platform {

// The printer devices tried, in order, when no printer is set.
std::vector<std::string> defaultPrinterDevices();

// A printer device written byte by byte without blocking, with the line
// status read after each byte where the driver offers it. Anything that can
// be opened for writing stands in for a device (a FIFO, a pseudo-terminal).
class DevicePort final : public PortBase {
 public:
  // Uses the first of `devices` that exists; one device is the user's own
  // choice and keeps its name, several are the default.
  explicit DevicePort(std::vector<std::string> devices,
                      std::chrono::milliseconds timeOut = kPortTimeOut);
  std::string finish() override;

 private:
  uint8_t deliver(uint8_t byte) override;
  uint8_t openDevice();
  uint8_t lineStatus();

  std::vector<std::string> devices_;
  std::chrono::milliseconds timeOut_;
  UniqueFd device_;
  bool lineStatusOffered_ = true;
};

// The port status for the line status bits of a printer driver (paper end,
// selected, no error).
uint8_t statusFromLineBits(int bits);

}  // namespace cdinsert::platform
