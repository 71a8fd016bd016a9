/*
 * Checks how typed text becomes a number, and how the first field is cut from a typed line.
 * Neither function reports an error: text that cannot be read as a number gives 0, and a missing
 * field gives empty text.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

namespace cdinsert::console {
namespace {

struct NumberCase {
  const char* text;
  long double value;
};

// Junk after a number is ignored, but an exponent without digits voids it: "1.2.3" is 1.2, "2E" is
// 0. The exponent limit applies after the point is taken out, so 1.5E-306 counts as 15E-307 and
// gives 0. Numbers after & wrap as signed 16-bit values, so &HFFFF is -1.
TEST(ParseNumberText, ReadsTheNumberAtTheStart) {
  const NumberCase cases[] = {
      {"2 and words", 2},
      {"1 2", 1},
      {"word", 0},
      {"", 0},
      {"1.5", 1.5L},
      {"-3", -3},
      {"+4", 4},
      {".5", 0.5L},
      {"5.", 5},
      {"1.2.3", 1.2L},
      {"2E", 0},
      {"2E+", 0},
      {"2Ex", 0},
      {"25E-1", 2.5L},
      {"25e-1", 2.5L},
      {"3D2", 300},
      {"3d+2", 300},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {"1234567890123456789", 0},   // 19 digits
      {"000000000000000001", 1},    // 18 digits, leading zeros count
      {"0.000000000000000001", 0},  // 19 digits with the ones after the point
      {"1E400", 0},
      {"1E306", 1e306L},
      {"1E307", 0},
      {"1E-306", 1e-306L},
      {"1.5E-306", 0},  // decimal exponent -307
      {"1E99999999999999999999", 0},
      {"123456789012345678E306", 123456789012345678e306L},
      {"&H2", 2},
      {"&HFFFF", -1},
      {"&hff", 255},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H10000", 0},
      {"&O17", 15},
      {"&Q17", 15},
      {"&17", 15},
      {"&8", 0},
      {"&B101", 5},
      {"&B102", 2},
      {"&", 0},
      {"&H", 0},
      {"&Hx", 0},
  };
  for (const NumberCase& c : cases) {
    const long double got = parseNumberText(c.text);
    // Zero is compared exactly, since the ratio below would divide by it. The ratio is taken as
    // long double because some values exceed a double.
    if (c.value == 0)
      EXPECT_EQ(got, 0) << c.text;
    else
      EXPECT_NEAR(static_cast<double>(got / c.value), 1.0, 1e-15) << c.text;
  }
}

TEST(ParseNumberText, TheResultGoesFarBeyondSinglePrecision) {
  EXPECT_GT(parseNumberText("999999999999999999E306"), 9e323L);
}

// Leading blanks go and trailing ones stay. A quote counts only as the first character after the
// blanks.
TEST(FirstField, TakesTheTextUpToACommaOrBetweenQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"  y", "y"},
      {"y ", "y "},
      {"y,n", "y"},
      {"\"y\"", "y"},
      {"", ""},
      {"   ", ""},
      {"\"a,b\"c", "a,b"},
      {"\"open", "open"},
      {",y", ""},
      {" a \"b\"", "a \"b\""},
  };
  for (auto [line, field] : cases) EXPECT_EQ(firstField(line), field) << line;
}

}  // namespace
}  // namespace cdinsert::console
