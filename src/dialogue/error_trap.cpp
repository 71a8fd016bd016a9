#include "dialogue/error_trap.h"

#include <array>
#include <string>
#include <string_view>

#include "services/errors.h"

namespace cdinsert {

namespace {

struct ErrorMessage {
  ErrorNumber number;
  std::string_view line;
};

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

// A number as the safeguard line writes it: a blank or a minus sign in
// front, a blank after.
std::string numberWithBlanks(long number) {
  return (number < 0 ? "" : " ") + std::to_string(number) + " ";
}

// Where the safeguard can be reached: before the trap is armed, or inside
// the trap itself.
constexpr long kPositionBeforeArming = 1;
constexpr long kPositionInTrap = 2;

}  // namespace

void ErrorTrap::takeError(Console& console, int16_t number) {
  errorNumber_ = number;
  if (!trapArmed_ || inErrorTrap_) reportUntrappedError(console);
  inErrorTrap_ = true;
  try {
    runErrorTrap(console);
  } catch (const RaisedError& error) {
    takeError(console, error.number);
  }
}

void ErrorTrap::runErrorTrap(Console& console) {
  console.showText("");
  console.endLine();
  console.showText("There has been an error.");
  console.endLine();
  console.showText("");
  console.endLine();
  for (const ErrorMessage& message : kErrorMessages) {
    if (message.number != errorNumber_) continue;
    console.showText(message.line);
    console.endLine();
  }
  console.endProgram();
}

void ErrorTrap::reportUntrappedError(Console& console) {
  console.lineFeed();
  std::string line = "Error" + numberWithBlanks(errorNumber_);
  if (errorNumber_ >= 0 && errorNumber_ <= 255) {
    line += " at pgm-ctr:";
    line += numberWithBlanks(inErrorTrap_ ? kPositionInTrap : kPositionBeforeArming);
  }
  console.writeScreenBytes(line);
  console.endProgram();
}

}  // namespace cdinsert
