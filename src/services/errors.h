#pragma once
#include <cstdint>

namespace cdinsert {

// Error numbers the services raise.
enum ErrorNumber : int16_t {
  kArgumentOutOfRange = 5,
  kOverflow = 6,
  kTextStoreFull = 14,
  kTextTooLong = 15,
  kPrinterTimeOut = 24,
  kPrinterOutOfPaper = 27,
  kPrinterIoError = 57,
};

// A raised error on its way to the outermost level of main, where the error
// trap reports it.
struct RaisedError {
  int16_t number;
};

// The run has ended (endProgram); main unwinds to its exit.
struct ProgramEnd {};

// The one way a service reports a failure; never returns.
[[noreturn]] inline void raiseError(int16_t number) {
  throw RaisedError{number};
}

}  // namespace cdinsert
