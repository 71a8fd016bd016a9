#include "escp/interpreter.h"

#include <utility>

namespace cdinsert::escp {

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kShiftOut = 0x0E;        // SO: double width to the end of the line
constexpr uint8_t kDeviceControl4 = 0x14;  // DC4: cancels SO
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;

// A space, and the no-break space of the PC table, move the head and print nothing.
bool isBlank(uint8_t code) {
  return code == 0x20 || code == 0xFF;
}

}  // namespace

Interpreter::Interpreter(PaperFeed paper, PageSink sink)
    : paper_(paper), sink_(std::move(sink)), y_(paper.firstLine) {}

void Interpreter::feed(std::string_view bytes) {
  for (const char c : bytes) take(static_cast<uint8_t>(c));
}

void Interpreter::finish() {
  inEscape_ = false;
  eject();
}

void Interpreter::take(uint8_t byte) {
  if (inEscape_) {
    if (escape_.take(byte)) {
      inEscape_ = false;
      command(escape_);
    }
  } else if (byte == kEscape) {
    inEscape_ = true;
    escape_ = EscapeReader{};
  } else if (byte < 0x20 || byte == kDelete) {
    control(byte);
  } else {
    print(byte);
  }
}

void Interpreter::control(uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      carriageReturn();
      break;
    case kLineFeed:
      lineFeed();
      break;
    case kFormFeed:
      formFeed();
      break;
    case kShiftOut:
      oneLineDoubleWidth_ = true;
      break;
    case kDeviceControl4:
      oneLineDoubleWidth_ = false;
      break;
    default:
      break;
  }
}

void Interpreter::command(const EscapeReader& sequence) {
  switch (sequence.command()) {
    case 'x':  // the parameter may be the value or the digit
      if (sequence.parameter(0) == 0 || sequence.parameter(0) == '0') nearLetterQuality_ = false;
      if (sequence.parameter(0) == 1 || sequence.parameter(0) == '1') nearLetterQuality_ = true;
      break;
    case 'G':
      doubleStrike_ = true;
      break;
    case 'H':
      doubleStrike_ = false;
      break;
    case 'M':
      elite_ = true;
      break;
    case 'P':
      elite_ = false;
      break;
    case '0':
      spacing_ = kEighthInch;
      break;
    case '2':
      spacing_ = kSixthInch;
      break;
    default:
      break;
  }
}

void Interpreter::print(uint8_t code) {
  PrintedChar c = placed(code);
  // A full line buffer prints and feeds the line, which also ends SO.
  if (c.x + widthOf(c) > kLineWidth) {
    lineFeed();
    c = placed(code);
  }
  if (!isBlank(code) && page_.chars.size() < kMaxCharsPerPage) page_.chars.push_back(c);
  column_ += c.doubleWidth ? 2 : 1;
  x_ += widthOf(c);
}

PrintedChar Interpreter::placed(uint8_t code) const {
  return {.code = code,
          .column = column_,
          .x = x_,
          .y = y_,
          .doubleWidth = oneLineDoubleWidth_,
          .elite = elite_,
          .doubleStrike = doubleStrike_,
          .nearLetterQuality = nearLetterQuality_};
}

// SO lasts for one line: CR, LF and FF all end it.
void Interpreter::carriageReturn() {
  column_ = 0;
  x_ = 0;
  oneLineDoubleWidth_ = false;
}

void Interpreter::lineFeed() {
  for (size_t i = lineStart_; i < page_.chars.size(); ++i) page_.chars[i].lineFeed = spacing_;
  lineStart_ = page_.chars.size();
  carriageReturn();
  y_ += spacing_;
  if (y_ >= paper_.formLength) {
    eject();
    y_ %= paper_.formLength;
  }
}

void Interpreter::formFeed() {
  eject();
  carriageReturn();
  y_ = paper_.firstLine;
}

void Interpreter::eject() {
  if (!page_.chars.empty()) sink_(page_);
  page_.chars.clear();
  lineStart_ = 0;
}

}  // namespace cdinsert::escp
