#pragma once
#include <cstdint>
#include <string>

#include "escp/interpreter.h"
#include "escp/page.h"
#include "print/printer_port.h"

namespace cdinsert::command_line {

// The card as text, as the printer puts it on the sheet: one line per print
// line with ink, each code page 437 character as its Unicode one in its
// column, a double-width character followed by a space, blanks at the end
// of a line left out; at most 80 columns.
std::string pageText(const escp::Page& page);

// The port of --preview: the job's bytes read as the printer reads them,
// each card drawn as text on standard output as its sheet comes out, an
// empty line between two cards. It takes every byte; an output that fails
// is told by `writeError`.
class PreviewPort final : public PrinterPort {
 public:
  PreviewPort();
  uint8_t sendByte(uint8_t byte) override;
  uint8_t endJob() override;
  // The errno of the first write to standard output that failed, or 0.
  int writeError() const { return writeError_; }

 private:
  void write(const std::string& text);

  escp::Interpreter printer_;
  bool first_ = true;
  int writeError_ = 0;
};

}  // namespace cdinsert::command_line
