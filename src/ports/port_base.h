#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "ports/descriptor_io.h"
#include "ports/system_printer_port.h"

namespace cdinsert::ports {

// What every port shares: its name; the one deadline of the byte being
// offered, with the break watch; the delivery of a byte through a
// descriptor; once a byte has failed, the failure, which every later byte
// answers again without touching the printer; and the end of the port, which
// lets go of a job that never completed.
class PortBase : public SystemPrinterPort {
 public:
  ~PortBase() override = default;

  uint8_t sendByte(uint8_t byte) final;
  uint8_t endJob() final;
  void watchBreaks(WaitInterrupt& interrupt) final { interrupt_ = &interrupt; }
  std::string name() const final { return name_; }
  std::string failureReason() const final { return reason_; }
  std::string finish() final;

 protected:
  PortBase(std::string name, std::chrono::milliseconds timeOut);

  // Hands one byte to the printer; returns its status, through fail() when
  // the byte was not taken.
  virtual uint8_t deliver(uint8_t byte) = 0;
  // Finishes the job once its last byte has been delivered; returns its
  // status as deliver() does. A port that holds nothing has nothing to do.
  virtual uint8_t completeJob() { return kStatusReady; }
  // Closes what is open; `complete` tells whether the job completed, else
  // nothing of it may stay behind.
  virtual void release(bool complete) = 0;
  // After a complete job: the line that says where it went, "" for a printer.
  virtual std::string deliveredLine() const { return ""; }

  // The waits of the byte (or the end of the job) now being offered.
  PortWait& byteWait() { return wait_; }
  // Moves the deadline of those waits, for an end of the job that has a
  // deadline of its own.
  void waitUntil(PortClock::time_point deadline) { wait_ = PortWait(deadline, interrupt_); }
  std::chrono::milliseconds timeOut() const { return timeOut_; }
  // Whether a break is pending now, without waiting.
  bool breakAsked() { return interrupt_ != nullptr && interrupt_->breakRequested(); }
  // Writes `byte` to `fd` within the byte's deadline. `late` says what took
  // nothing when the deadline passes, e.g. "printer not ready".
  uint8_t writeByteTo(int fd, uint8_t byte, ByteWriter writer, std::string_view late);
  // The status for a wait that ended without the transfer: a time-out (the
  // deadline, or a break, which has no reason to tell), else an I/O error.
  uint8_t failWait(int result, std::string_view late);

  uint8_t fail(uint8_t status, std::string reason);
  uint8_t failWithError(uint8_t status, int error);
  void rename(std::string_view name);

 private:
  void startWait();

  std::string name_;
  std::chrono::milliseconds timeOut_;
  WaitInterrupt* interrupt_ = nullptr;
  PortWait wait_{PortClock::time_point{}, nullptr};
  uint8_t failedStatus_ = 0;
  std::string reason_;
  bool complete_ = false;
  bool finished_ = false;
};

}  // namespace cdinsert::ports
