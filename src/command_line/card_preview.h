#pragma once
#include <cstdint>
#include <string>

#include "escp/interpreter.h"
#include "escp/page.h"
#include "os/outcome.h"
#include "print/printer_port.h"

namespace cdinsert::command_line {

// The card as text, as the printer puts it on the sheet: one line per print
// line with ink, each code page 437 character as its Unicode one, the
// characters of a line as they stand whatever their pitch (an elite one
// takes a column as a pica one does), a double-width character followed by a
// space, blanks at the end of a line left out. A line holds at most 80
// columns: what stands beyond them (only a stream of more than 80 elite
// characters gets there) is left out.
std::string pageText(const escp::Page& page);

// The port of --preview: the job's bytes read as the printer reads them,
// each sheet drawn as text on standard output as it comes out (a front card
// below its tray card), an empty line between two sheets. It takes every
// byte; standard output is written whole, waiting where a pipe is full,
// whatever its flags.
class PreviewPort final : public PrinterPort {
 public:
  PreviewPort();
  uint8_t sendByte(uint8_t byte) override;
  uint8_t endJob() override;
  // How the writing to standard output went: done, or the first failure
  // (after which nothing more is written), with the system's reason.
  const os::Outcome& written() const { return written_; }

 private:
  void write(const std::string& text);

  escp::Interpreter printer_;
  bool first_ = true;
  os::Outcome written_;
};

}  // namespace cdinsert::command_line
