#pragma once
#include "console/console.h"
#include "print/print_watch.h"

namespace cdinsert {

// The dialogue's answer to the print pipeline: a break is taken where the
// console looks for it, the screen is brought up to date before each printer
// wait, and each front-panel row shows one "." after "Working.".
class ConsoleWatch final : public PrintWatch {
 public:
  explicit ConsoleWatch(console::Console& console) : console_(console) {}
  void checkBreak() override { console_.checkBreak(); }
  void beforePrinterWait() override { console_.flush(); }
  void rowSent() override { console_.showText("."); }

 private:
  console::Console& console_;
};

}  // namespace cdinsert
