#pragma once
#include "errors/error_numbers.h"
#include "print/print_watch.h"
#include "print/wait_interrupt.h"

namespace cdinsert::command_line {

// The command line's answer to the print pipeline: a break asked for by a
// signal ends the job before the next text; there is no screen to bring up
// to date and no row to show.
class CommandLineWatch final : public PrintWatch {
 public:
  explicit CommandLineWatch(WaitInterrupt& interrupt) : interrupt_(interrupt) {}
  void checkBreak() override {
    if (interrupt_.breakRequested()) throw errors::ProgramEnd{};
  }
  void beforePrinterWait() override {}
  void rowSent() override {}

 private:
  WaitInterrupt& interrupt_;
};

}  // namespace cdinsert::command_line
