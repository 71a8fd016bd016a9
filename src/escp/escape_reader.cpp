#include "escp/escape_reader.h"

#include <string_view>

namespace cdinsert::escp {

namespace {

constexpr std::string_view kOneParameter = "\x19 !%-/3ACIJNQRSUWabijklmpqrstwx+";
constexpr std::string_view kTwoParameters = "$?\\efKLYZ";
constexpr std::string_view kThreeParameters = ":*^&(";

size_t parameterCount(uint8_t command) {
  const char c = static_cast<char>(command);
  if (kOneParameter.find(c) != std::string_view::npos) return 1;
  if (kTwoParameters.find(c) != std::string_view::npos) return 2;
  if (kThreeParameters.find(c) != std::string_view::npos) return 3;
  return 0;
}

// Tab lists end with NUL; a printer stops reading them after its last tab
// stop even without one: 16 vertical, 32 horizontal.
size_t tabListLength(uint8_t command) {
  switch (command) {
    case 'B':
    case 'b':
      return 16 + 1;
    case 'D':
      return 32 + 1;
    default:
      return 0;
  }
}

size_t word(uint8_t low, uint8_t high) {
  return low + 256u * high;
}

// Bytes per dot column of bit-image graphics: one for the 8-dot modes of a
// 9-pin head, more for the modes of 24-pin heads, so that their streams are
// passed over whole as well.
size_t bytesPerColumn(uint8_t mode) {
  if (mode < 32) return 1;
  if (mode < 64) return 3;
  return 6;
}

}  // namespace

bool EscapeReader::take(uint8_t byte) {
  switch (phase_) {
    case Phase::kCommand:
      command_ = byte;
      wanted_ = parameterCount(byte);
      phase_ = Phase::kParameters;
      return parametersDone();
    case Phase::kParameters:
      if (received_ < parameters_.size()) parameters_[received_] = byte;
      ++received_;
      return parametersDone();
    case Phase::kData:
      return --remaining_ == 0;
    case Phase::kUntilNul:
      return byte == 0 || --remaining_ == 0;
  }
  return true;
}

bool EscapeReader::parametersDone() {
  if (received_ < wanted_) return false;
  // ESC C NUL n gives the page length in inches: one parameter more.
  if (command_ == 'C' && received_ == 1 && parameters_[0] == 0) {
    wanted_ = 2;
    return false;
  }
  startData();
  return remaining_ == 0;
}

void EscapeReader::startData() {
  const uint8_t p0 = parameters_[0], p1 = parameters_[1], p2 = parameters_[2];
  phase_ = Phase::kData;
  switch (command_) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      remaining_ = word(p0, p1);
      break;
    case '*':
      remaining_ = word(p1, p2) * bytesPerColumn(p0);
      break;
    case '^':  // 9-dot graphics: two bytes a column
      remaining_ = word(p1, p2) * 2;
      break;
    case '&':  // user-defined characters n to m: an attribute byte and 11 columns each
      remaining_ = p2 >= p1 ? (p2 - p1 + 1u) * 12 : 0;
      break;
    case '(':
      remaining_ = word(p1, p2);
      break;
    default:
      phase_ = Phase::kUntilNul;
      remaining_ = tabListLength(command_);
  }
}

}  // namespace cdinsert::escp
