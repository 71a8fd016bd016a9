#include "os/message_text.h"

#include <gtest/gtest.h>

namespace cdinsert::os {
namespace {

// What reaches a terminal of a name or text from outside: printable UTF-8
// as it is; each control character, and each byte that is not part of
// valid UTF-8, one '?'.
TEST(Printable, ShowsControlsAndBytesThatAreNotUtf8AsQuestionMarks) {
  const struct {
    std::string_view text, shown;
  } cases[] = {
      {"Caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x8e\xb5", "Caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x8e\xb5"},
      {"a\tb\x1b[2Jc\x7f", "a?b?[2Jc?"},
      {"A\xc2\x9d"
       "B\xc2\x9c\xc2\x80\xc2\x9f\xc2\xa0",
       "A?B???\xc2\xa0"},                   // C1; U+00A0 kept
      {"bad\x9bname", "bad?name"},          // a lone C1 byte
      {"\xc0\xaf \xe0\x80\xaf", "?? ???"},  // overlong forms
      {"\xed\xa0\x80", "???"},              // a surrogate
      {"\xf4\x90\x80\x80", "????"},         // past U+10FFFF
      {"\xe2\x80", "??"},                   // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text, 100), c.shown) << c.text;
}

// The limit never splits a character: one that would not fit is left out.
TEST(Printable, KeepsAtMostTheLimitInWholeCharacters) {
  EXPECT_EQ(printable("abcdef", 4), "abcd");
  EXPECT_EQ(printable("ab\xc3\xa9", 3), "ab");
  EXPECT_EQ(printable("ab\xc3\xa9", 4), "ab\xc3\xa9");
}

}  // namespace
}  // namespace cdinsert::os
