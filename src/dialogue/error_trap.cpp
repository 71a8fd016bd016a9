#include "dialogue/error_trap.h"

#include <string>

#include "errors/error_messages.h"

namespace cdinsert {

namespace {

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

void ErrorTrap::takeError(console::Console& console, int16_t number) {
  errorNumber_ = number;
  if (!trapArmed_ || inErrorTrap_) return reportUntrappedError(console);
  inErrorTrap_ = true;
  runErrorTrap(console);
}

void ErrorTrap::runErrorTrap(console::Console& console) {
  console.showText("");
  console.endLine();
  console.showText("There has been an error.");
  console.endLine();
  console.showText("");
  console.endLine();
  if (const auto line = errors::errorMessageLine(errorNumber_)) {
    console.showText(*line);
    console.endLine();
  }
}

void ErrorTrap::reportUntrappedError(console::Console& console) {
  console.lineFeed();
  std::string line = "Error" + numberWithBlanks(errorNumber_);
  if (errorNumber_ >= 0 && errorNumber_ <= 255) {
    line += " at pgm-ctr:";
    line += numberWithBlanks(inErrorTrap_ ? kPositionInTrap : kPositionBeforeArming);
  }
  console.writeScreenBytes(line);
}

}  // namespace cdinsert
