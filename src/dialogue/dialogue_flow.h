#pragma once
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "dialogue/console_watch.h"
#include "dialogue/error_trap.h"
#include "dialogue/field_editors.h"
#include "print/cover_request.h"
#include "print/printer_channel.h"
#include "print/printer_port.h"

namespace cdinsert {

// The dialogue from the first cleared screen to the closing screen: it asks
// the questions, collects the title and the cover lines and prints the
// insert. It owns what the user entered for the whole run.
class DialogueFlow {
 public:
  // `printerForms` names the printer's forms for the closing screen.
  DialogueFlow(console::Console& console, ErrorTrap& trap, PrinterPort& port,
               std::string_view printerForms)
      : console_(console),
        trap_(trap),
        watch_(console),
        printer_(watch_, port),
        editors_(console),
        printerForms_(printerForms) {}

  // Returns after the closing screen; a raised error or a break ends it
  // early by throwing.
  void run();

 private:
  void showIntro();
  void askPrintQuality();
  // True when the title was accepted, false when it was too long.
  bool takeTitle();
  void askLineCount();
  void takeCoverLines();
  void printInsert();
  void showClosingScreen();
  void showLine(std::string_view text);

  console::Console& console_;
  ErrorTrap& trap_;
  ConsoleWatch watch_;
  PrinterChannel printer_;
  FieldEditors editors_;  // one pair of editors, sharing one lastKey, for the run
  CoverRequest request_;
  int titleSpaces_ = 0;
  std::string_view printerForms_;
};

// One run of the program: the console started, the dialogue printing
// through `port` (whose forms `printerForms` names), the error trap for
// whatever it raises, and the last screen. Returns the number of the error
// that ended the run, or 0.
int16_t runProgram(console::Console& console, PrinterPort& port, std::string_view printerForms);

}  // namespace cdinsert
