/*
 * Compares two terminal settings word by word and control character by control character,
 * collecting every difference into one message, so a failed test shows all that changed at once.
 */
#include "support/terminal_modes.h"

#include <cstdio>
#include <string>

namespace cdinsert::test {
namespace {

std::string hex(unsigned long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lx", value);
  return buffer;
}

void compareWord(std::string& diff, const char* name, tcflag_t expected, tcflag_t actual) {
  if (expected != actual) {
    // Each entry starts with a blank and ends with a semicolon, so entries can be strung together
    // after "differ:" as they come. An ECHO bit lost shows as two c_lflag values in hex.
    diff += std::string(" ") + name + " " + hex(expected) + " became " + hex(actual) + ";";
  }
}

}  // namespace

testing::AssertionResult sameModes(const termios& expected, const termios& actual) {
  std::string diff;
  compareWord(diff, "c_iflag", expected.c_iflag, actual.c_iflag);
  compareWord(diff, "c_oflag", expected.c_oflag, actual.c_oflag);
  compareWord(diff, "c_cflag", expected.c_cflag, actual.c_cflag);
  compareWord(diff, "c_lflag", expected.c_lflag, actual.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      diff += " c_cc[" + std::to_string(i) + "] " + hex(expected.c_cc[i]) + " became " +
              hex(actual.c_cc[i]) + ";";
    }
  }
  if (diff.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "terminal modes differ:" << diff;
}

}  // namespace cdinsert::test
