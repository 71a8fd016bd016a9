#pragma once
#include <cstdint>

namespace cdinsert {

// Error numbers: those the services raise, and the others the error trap
// has words for.
enum ErrorNumber : int16_t {
  kArgumentOutOfRange = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kTextStoreFull = 14,
  kTextTooLong = 15,
  kPrinterTimeOut = 24,
  kDeviceFault = 25,
  kPrinterOutOfPaper = 27,
  kFileNotFound = 53,
  kPrinterIoError = 57,
  kDiskNotReady = 71,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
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
