#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/ports/wait_interrupt.h"
#include "print/printer_port.h"

namespace cdinsert::platform {

// How long one byte may wait for the printer to take it, or to answer.
inline constexpr std::chrono::milliseconds kPortTimeOut{20'000};

// A printer port of this platform: what the channel needs, plus what main
// needs to tell the user about a failure after the terminal is restored.
class SystemPrinterPort : public PrinterPort {
 public:
  // Every later wait of the port also watches `interrupt` and gives up at
  // once, as a time-out, when a break has been asked for. Ports whose waits
  // the port time-out bounds leave it aside; the CUPS ports, whose watch of
  // a job lasts longer, take it.
  virtual void watchBreaks(WaitInterrupt& interrupt) { static_cast<void>(interrupt); }
  // The port as the user chose it, e.g. "/dev/usb/lp0" or "pdf:insert.pdf".
  virtual std::string name() const = 0;
  // The system's reason for the failure that ended printing, "" if none.
  virtual std::string failureReason() const = 0;
  // Closes what is open; returns a line for standard error when something
  // went wrong there, else "".
  virtual std::string finish() = 0;
};

struct PortChoice {
  std::unique_ptr<SystemPrinterPort> port;  // null when the setting is unknown
  std::string error;                        // then: one line naming the accepted forms
};

// Reads the CDINSERT_PRINTER setting (null or empty: the default device).
// Opens nothing.
PortChoice choosePrinterPort(const char* setting);

}  // namespace cdinsert::platform
