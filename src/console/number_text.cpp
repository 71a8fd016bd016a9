/*
 * Reads numbers from text and cuts the first field out of a line. parseNumberText sends text after
 * an ampersand to the based reader and other text to the decimal one, where readMantissa advances
 * the view so that readExponent starts where it stopped. Text without a number, or with one out of
 * bounds, gives 0, which a caller cannot tell from a typed 0. The views that skipSpaces and
 * firstField return point into the caller's characters and last no longer than those.
 */
#include "console/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace cdinsert::console {

namespace {

constexpr int kMostDigits = 18;
constexpr int kExponentBound = 306;

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above each base used here, so the digit loop stops at such a character.
  return 99;
}

// After the ampersand: the base letter, then the digits valid in that base.
long double parseBasedNumber(std::string_view text) {
  int base = 8;
  if (!text.empty()) {
    switch (text.front()) {
      case 'H':
      case 'h':
        base = 16;
        text.remove_prefix(1);
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        base = 8;
        text.remove_prefix(1);
        break;
      case 'B':
      case 'b':
        base = 2;
        text.remove_prefix(1);
        break;
      default:
        break;
    }
  }
  uint32_t value = 0;
  bool anyDigit = false;
  for (const char c : text) {
    const int digit = digitValue(c);
    if (digit >= base) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    // Checked after each digit, so the 32-bit value cannot wrap around however long the text is.
    if (value > 0xFFFF) return 0;
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  // The top bit of the 16 is the sign: FFFF in base 16 gives -1, 7FFF gives 32767.
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// "12.50" is held as digits 1250, count 4 and afterPoint 2; leading zeros count too.
struct Mantissa {
  uint64_t digits = 0;
  int count = 0;
  int afterPoint = 0;
};

Mantissa readMantissa(std::string_view& text) {
  Mantissa m;
  bool seenPoint = false;
  while (!text.empty()) {
    const char c = text.front();
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (isDigit(c)) {
      // 18 digits fit in 64 bits; further ones are only counted, so that parseDecimal can refuse
      // the number.
      if (m.count < kMostDigits) m.digits = m.digits * 10 + static_cast<uint64_t>(c - '0');
      ++m.count;
      if (seenPoint) ++m.afterPoint;
    } else {
      break;
    }
    text.remove_prefix(1);
  }
  return m;
}

// The exponent after E or D; false when the letter has no digit after it.
bool readExponent(std::string_view text, long& exponent) {
  exponent = 0;
  if (text.empty() ||
      (text.front() != 'E' && text.front() != 'e' && text.front() != 'D' && text.front() != 'd'))
    return true;
  text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !isDigit(text.front())) return false;
  // The exponent stops growing at six digits, far beyond kExponentBound, so it cannot overflow.
  for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1))
    if (exponent < 100000) exponent = exponent * 10 + (text.front() - '0');
  if (negative) exponent = -exponent;
  return true;
}

long double scale(uint64_t digits, long exponent) {
  const long double power = std::pow(10.0L, static_cast<long double>(std::labs(exponent)));
  const auto value = static_cast<long double>(digits);
  // Division keeps to a whole power of ten, as 0.1 has no exact binary form.
  return exponent < 0 ? value / power : value * power;
}

long double parseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const Mantissa m = readMantissa(text);
  if (m.count == 0 || m.count > kMostDigits) return 0;
  long exponent = 0;
  if (!readExponent(text, exponent)) return 0;
  // "1.5E3" has digits 15 and exponent 3 - 1 = 2, which makes 1500.
  const long decimalExponent = exponent - m.afterPoint;
  if (decimalExponent < -kExponentBound || decimalExponent > kExponentBound) return 0;
  const long double value = scale(m.digits, decimalExponent);
  return negative ? -value : value;
}

}  // namespace

long double parseNumberText(std::string_view text) {
  if (!text.empty() && text.front() == '&') return parseBasedNumber(text.substr(1));
  return parseDecimal(text);
}

std::string_view skipSpaces(std::string_view line) {
  const auto start = line.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

std::string_view firstField(std::string_view line) {
  line = skipSpaces(line);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    // Without a closing quote, find returns npos and substr takes the whole rest.
    return line.substr(0, line.find('"'));
  }
  return line.substr(0, line.find(','));
}

}  // namespace cdinsert::console
