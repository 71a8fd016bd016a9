/*
 * Checks the mapping from code page 437 bytes to Unicode: printable ASCII maps to itself, samples
 * of the upper half map to their own characters, and no two of the bytes tested share one.
 */
#include "escp/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace cdinsert::escp {
namespace {

TEST(CodePage437, AsciiIsItself) {
  for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(unicodeOf(byte), char32_t(byte));
}

TEST(CodePage437, UpperHalfHasItsOwnCharacters) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x80, U'Ç'}, {0x81, U'ü'}, {0x9E, U'₧'}, {0xA8, U'¿'},      {0xB0, U'░'},
      {0xB3, U'│'}, {0xB4, U'┤'}, {0xBF, U'┐'}, {0xC0, U'└'},      {0xC3, U'├'},
      {0xC4, U'─'}, {0xC9, U'╔'}, {0xD9, U'┘'}, {0xDA, U'┌'},      {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE6, U'µ'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  // int{} makes a failing byte print as a hex number instead of a raw character.
  for (const Case& c : cases) EXPECT_EQ(unicodeOf(c.byte), c.unicode) << std::hex << int{c.byte};
}

// A slip in the table shows as two bytes printing the same character.
TEST(CodePage437, NoTwoBytesAlike) {
  std::set<char32_t> seen;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    // insert reports false for a character already seen, so the message names the later byte of a
    // clashing pair.
    EXPECT_TRUE(seen.insert(unicodeOf(byte)).second) << std::hex << byte;
  }
}

}  // namespace
}  // namespace cdinsert::escp
