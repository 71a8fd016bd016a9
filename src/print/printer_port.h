#pragma once
#include <cstdint>
#include <string_view>

namespace cdinsert {

// Printer status bits the channel looks at.
inline constexpr uint8_t kStatusOutOfPaper = 0x20;
inline constexpr uint8_t kStatusIoError = 0x08;
inline constexpr uint8_t kStatusTimeOut = 0x01;
// The usual answer for a byte taken: selected and not busy.
inline constexpr uint8_t kStatusReady = 0x90;

// The printer port: hands one byte to the printer, waiting for it within the
// port's own time-out, and returns the printer's status byte.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual uint8_t sendByte(uint8_t byte) = 0;
  // The job is complete: the port finishes what it holds (a file put in
  // place, pages rendered, a job handed on) and answers with a status that
  // counts as the job's last byte's. No byte is added to the stream.
  virtual uint8_t endJob() = 0;
  // An insert of the job begins, with its title (code page 437, as
  // printed): a port counts the inserts it holds, and one that gives its
  // jobs a name (a CUPS job) names the job after the first insert's.
  virtual void beginInsert(std::string_view /*title*/) {}
};

}  // namespace cdinsert
