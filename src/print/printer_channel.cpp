/*
 * Sends text to the port byte by byte, keeping a column count that ends full lines, and lets the
 * watch act before each port call that may wait.
 */
#include "print/printer_channel.h"

#include "errors/error_numbers.h"

namespace cdinsert {

namespace {
constexpr uint8_t kCarriageReturn = 0x0D, kLineFeed = 0x0A;
}

void PrinterChannel::printerSend(std::string_view text) {
  watch_.checkBreak();
  // A text too long for the rest of the line starts a new one: at column 70, 11 bytes move down
  // whole, while 10 fill the line and the loop ends it.
  if (printerColumn_ + static_cast<long>(text.size()) > kPrinterWidth) printerEndLine();
  for (const char byte : text) {
    printerSendByte(static_cast<uint8_t>(byte));
    if (++printerColumn_ == kPrinterWidth) printerEndLine();
  }
}

void PrinterChannel::printerEndLine() {
  printerSendByte(kCarriageReturn);
  printerSendByte(kLineFeed);
  printerColumn_ = 0;
}

void PrinterChannel::printerEndJob() {
  watch_.beforePrinterWait();
  checkStatus(port_.endJob());
}

void PrinterChannel::printerSendByte(uint8_t byte) {
  watch_.beforePrinterWait();
  checkStatus(port_.sendByte(byte));
}

void PrinterChannel::checkStatus(uint8_t status) {
  if (status & kStatusOutOfPaper) errors::raiseError(errors::kPrinterOutOfPaper);
  if (status & kStatusIoError) errors::raiseError(errors::kPrinterIoError);
  if (status & kStatusTimeOut) errors::raiseError(errors::kPrinterTimeOut);
}

}  // namespace cdinsert
