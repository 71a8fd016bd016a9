/*
 * Finds the error trap's line for an error number by searching a small fixed table, and gives
 * nothing when no row matches.
 */
#include "errors/error_messages.h"

#include <algorithm>
#include <array>

#include "errors/error_numbers.h"

namespace cdinsert::errors {

namespace {

struct ErrorMessage {
  ErrorNumber number;
  std::string_view line;
};

// The count must match the rows: with a larger one, the spare entry would be zero-filled and match
// number 0 with an empty line.
constexpr std::array<ErrorMessage, 10> kErrorMessages{{
    {kOutOfMemory, "error 7 - Out of memory."},
    {kTypeMismatch, "error 13 - Type mismatch. Numeric value instead of a string or vice-versa."},
    {kTextStoreFull, "error 14 - Out of string space memory. Limit 64k."},
    {kTextTooLong, "error 15 - String longer than 32,767 bytes."},
    {kDeviceFault, "error 25 - Device Fault... Is the printer ready?"},
    {kPrinterOutOfPaper, "error 27 - Out of Paper... Is the printer ready?"},
    {kFileNotFound, "error 53 - File name as specified could not be found."},
    {kDiskNotReady, "error 71 - Disk drive not ready."},
    {kPathFileAccessError, "error 75 - Path/file access error. Check path."},
    {kPathNotFound, "error 76 - Path not found."},
}};

}  // namespace

std::optional<std::string_view> errorMessageLine(int16_t number) {
  const auto* it = std::find_if(kErrorMessages.begin(), kErrorMessages.end(),
                                [number](const ErrorMessage& m) { return m.number == number; });
  // Overflow, number 6, has no row, so the armed ErrorTrap prints just its general sentence for
  // it.
  if (it == kErrorMessages.end()) return std::nullopt;
  return it->line;
}

}  // namespace cdinsert::errors
