#pragma once
#include <cstdint>

namespace cdinsert::errors {

// Error numbers: those the console and the printer channel raise, and the
// others the error trap has words for.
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

// A raised error on its way out of the front end's work, to the one place
// that hands it to the front end's report.
struct RaisedError {
  int16_t number;
};

// A break has ended the run where it was seen; the front end catches it in
// one place and finishes.
struct ProgramEnd {};

// The one way a service reports a failure; never returns.
[[noreturn]] inline void raiseError(int16_t number) {
  throw RaisedError{number};
}

}  // namespace cdinsert::errors
