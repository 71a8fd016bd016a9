#pragma once
#include <chrono>
#include <string>

#include "print/printer_port.h"
#include "print/wait_interrupt.h"

namespace cdinsert::ports {

// How long one byte may wait for the printer to take it, or to answer; the
// end of the job counts as the last byte's wait.
inline constexpr std::chrono::milliseconds kPortTimeOut{20'000};

// A printer port of this platform: what the channel needs, plus what main
// needs to give the port its break watch and to tell the user, after the
// terminal is restored, what became of the job.
class SystemPrinterPort : public PrinterPort {
 public:
  // Every later wait for the printer also watches `interrupt` and gives up at
  // once, as a time-out, when a break has been asked for.
  virtual void watchBreaks(WaitInterrupt& interrupt) = 0;
  // The port as the user chose it, e.g. "/dev/usb/lp0" or "pdf:insert.pdf",
  // safe to show on a terminal.
  virtual std::string name() const = 0;
  // The system's reason for the failure that ended printing; "" if none, or
  // when the port gave up for a break.
  virtual std::string failureReason() const = 0;
  // Closes what is open; a job that never completed leaves nothing behind.
  // Returns the line for standard error after a complete job that went to a
  // file (where it is), else "".
  virtual std::string finish() = 0;
};

}  // namespace cdinsert::ports
