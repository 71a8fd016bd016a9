#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/ports/printer_ports.h"

namespace cdinsert::platform {

// What every port shares: its name, and once a byte has failed, the failure,
// which every later byte answers again without touching the printer.
class PortBase : public SystemPrinterPort {
 public:
  uint8_t sendByte(uint8_t byte) final;
  uint8_t endJob() final;
  std::string name() const override { return name_; }
  std::string failureReason() const override { return reason_; }

 protected:
  explicit PortBase(std::string name) : name_(std::move(name)) {}

  // Hands one byte to the printer; returns its status, through fail() when
  // the byte was not taken.
  virtual uint8_t deliver(uint8_t byte) = 0;
  // Finishes the job once its last byte has been delivered; returns its
  // status as deliver() does. A port that holds nothing has nothing to do.
  virtual uint8_t completeJob() { return kStatusReady; }

  uint8_t fail(uint8_t status, std::string reason);
  uint8_t failWithError(uint8_t status, int error);
  void rename(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  uint8_t failedStatus_ = 0;
  std::string reason_;
};

}  // namespace cdinsert::platform
