#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "dialogue/console_watch.h"
#include "dialogue/error_trap.h"
#include "dialogue/field_editors.h"
#include "print/insert.h"
#include "print/printer_channel.h"
#include "print/printer_port.h"

namespace cdinsert {

// The dialogue from the first cleared screen to the closing screen: it asks
// the questions, collects the title and the cover lines and prints the
// insert. It owns what the user entered for the whole run, and makes the
// insert of it where it prints.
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
  PrintQuality printQuality() const;
  Insert enteredInsert() const;

  console::Console& console_;
  ErrorTrap& trap_;
  ConsoleWatch watch_;
  PrinterChannel printer_;
  FieldEditors editors_;  // one pair of editors, sharing one lastKey, for the run
  // What the user entered: the answer to the print-quality question, the
  // title, the line count as entered (capped at 2), and the cover lines,
  // element k - 1 holding line k (those no editor fills stay empty).
  console::Text nlqAnswer_;
  console::Text titleText_;
  float lineCount_ = 0;
  std::array<console::Text, kBodyRows> coverLines_;
  std::string_view printerForms_;
};

// One run of the program: the console started, the dialogue printing
// through `port` (whose forms `printerForms` names), the error trap for
// whatever it raises, and the last screen. Returns the number of the error
// that ended the run, or 0.
int16_t runProgram(console::Console& console, PrinterPort& port, std::string_view printerForms);

}  // namespace cdinsert
