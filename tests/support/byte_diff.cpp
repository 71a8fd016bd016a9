/*
 * Compares two byte streams and, when they differ, builds a failure message with an escaped
 * excerpt of both around the first difference. The excerpts start at the same offset, so they can
 * be read one above the other.
 */
#include "support/byte_diff.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace cdinsert::test {
namespace {

// Bytes as C-style escapes, for messages: "\x1bG\r\n".
std::string escaped(std::string_view bytes) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up fail the printable test and print as two hex digits.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return testing::AssertionSuccess();
  // Stops at the end of the shorter stream, so when one is a prefix of the other, the difference
  // lies at the shorter length.
  auto e = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
  size_t at = static_cast<size_t>(e - expected.begin());
  size_t lines = static_cast<size_t>(std::count(expected.begin(), e, '\n'));
  // Leaves 24 bytes of context: a difference at byte 100 shows bytes 76 to 139.
  size_t from = at > 24 ? at - 24 : 0;
  return testing::AssertionFailure()
         << "streams differ at byte " << at << " (after " << lines << " line ends); expected "
         << expected.size() << " bytes, got " << actual.size() << "\n  expected ..."
         << escaped(expected.substr(from, 64)) << "\n  actual   ..."
         << escaped(actual.substr(std::min(from, actual.size()), 64));
}

}  // namespace cdinsert::test
