#pragma once
#include <cstdint>

#include "console/console.h"

namespace cdinsert {

// The one place where a failure is handled: it reports the error below the
// point of failure, and the run ends after the report. Nothing disarms it and
// nothing resumes.
class ErrorTrap {
 public:
  void armErrorTrap() { trapArmed_ = true; }

  // Takes a raised error: the trap's report once armed, otherwise the
  // safeguard line; then returns for the run to end. A break seen during
  // the report ends it with ProgramEnd, as anywhere else.
  void takeError(console::Console& console, int16_t number);

  // The number of the last error taken, or 0.
  int16_t errorNumber() const { return errorNumber_; }

 private:
  void runErrorTrap(console::Console& console);
  void reportUntrappedError(console::Console& console);

  int16_t errorNumber_ = 0;
  bool trapArmed_ = false;
  bool inErrorTrap_ = false;
};

}  // namespace cdinsert
