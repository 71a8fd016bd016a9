#pragma once
#include <cstdint>
#include <string_view>

#include "print/print_watch.h"
#include "print/printer_port.h"

namespace cdinsert {

// The only path to the printer: bytes one at a time through the port, each
// status checked, a CR LF line end of its own when a line reaches 80 bytes.
class PrinterChannel {
 public:
  static constexpr int kPrinterWidth = 80;

  PrinterChannel(PrintWatch& watch, PrinterPort& port) : watch_(watch), port_(port) {}

  // Sends a text with no line end of its own; a pending break ends the run
  // before any of it is sent.
  void printerSend(std::string_view text);
  // Sends CR LF.
  void printerEndLine();
  // Tells the port that the job is complete; its answer is checked as a
  // byte's would be.
  void printerEndJob();
  // Tells the port that an insert with this title is about to be sent.
  void printerBeginInsert(std::string_view title) { port_.beginInsert(title); }
  int printerColumn() const { return printerColumn_; }

 private:
  void printerSendByte(uint8_t byte);
  static void checkStatus(uint8_t status);

  PrintWatch& watch_;
  PrinterPort& port_;
  int printerColumn_ = 0;
};

}  // namespace cdinsert
