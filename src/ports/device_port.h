#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "ports/port_base.h"

namespace cdinsert::ports {

// The printer devices tried, in order, when no printer is set.
std::vector<std::string> defaultPrinterDevices();

// A printer device written byte by byte without blocking, with the line
// status read after each byte where the driver offers it. Only a character
// device that is not a terminal is written to: a regular file would be
// overwritten in place, a terminal would show the raw stream.
class DevicePort final : public PortBase {
 public:
  // Tests let a FIFO or a pseudo-terminal stand in for a printer device.
  enum class Check { kPrinterDevice, kStandInAllowed };

  // Uses the first of `devices` that exists; one device is the user's own
  // choice and keeps its name, several are the default.
  explicit DevicePort(std::vector<std::string> devices,
                      std::chrono::milliseconds timeOut = kPortTimeOut,
                      Check check = Check::kPrinterDevice);

 private:
  uint8_t deliver(uint8_t byte) override;
  void release(bool complete) override;
  uint8_t openDevice();
  uint8_t lineStatus();

  std::vector<std::string> devices_;
  Check check_;
  os::UniqueFd device_;
  Writer writer_ = nullptr;  // chosen when the device is opened
  bool lineStatusOffered_ = true;
};

// The port status for the line status bits of a printer driver (paper end,
// selected, no error).
uint8_t statusFromLineBits(int bits);

// Done for a character device that is not a terminal, else why an open
// descriptor is no printer device ("is a regular file: ...").
os::Outcome checkPrinterDevice(int fd);

}  // namespace cdinsert::ports
