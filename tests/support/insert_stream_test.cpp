/*
 * Checks the expected-stream builders themselves against bytes written out by hand, so that other
 * tests can compare a printer's input with them. Inserts are cut into printed lines through
 * lineStart, and the rows are then compared byte for byte or by size. The front card comes back as
 * a plain string without offsets, so its rows are searched for instead.
 */
#include "support/insert_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cdinsert::test {
namespace {

std::string line(const InsertStream& s, size_t n) {
  size_t end = n < 41 ? s.lineStart[n] : s.bytes.size();
  return s.bytes.substr(s.lineStart[n - 1], end - s.lineStart[n - 1]);
}

TEST(InsertStream, FramesSetUpAndClosingCodes) {
  InsertStream n = expectedInsert("n", "", {});
  EXPECT_EQ(n.setup(), "\x1bG");
  EXPECT_EQ(n.bytes.substr(0, 6), "\x1bG\x1b\x30\r\n");
  EXPECT_EQ(expectedInsert("y", "", {}).bytes.substr(0, 9), "\x1bx\x01\x1bG\x1b\x30\r\n");
  ASSERT_EQ(n.lineStart.size(), 41u);
  EXPECT_EQ(std::count(n.bytes.begin(), n.bytes.end(), '\n'), 41);
  EXPECT_TRUE(n.bytes.ends_with("\x1b\x32\r\n\x0c\r\n"));
  EXPECT_EQ(n.bytes[n.formFeed()], '\x0c');
  EXPECT_EQ(line(n, 2), "\xda" + std::string(45, '\xc4') + "\xbf - cut here\r\n");
  EXPECT_EQ(line(n, 4), "\xc3" + std::string(45, '\xc4') + "\xb4 - fold here\r\n");
  EXPECT_EQ(line(n, 5), "\xb3" + std::string(45, ' ') + "\xb3\x1b\x32\r\n");
  EXPECT_EQ(line(n, 36), "\xb3" + std::string(45, ' ') + "\xb3\x1b\x30\r\n");
  EXPECT_EQ(line(n, 39), "\xc0" + std::string(45, '\xc4') + "\xd9 - cut here\r\n");
  for (size_t k = 1; k <= 41; ++k) EXPECT_LE(line(n, k).size(), 59u + 2) << "line " << k;
}

TEST(InsertStream, TitleRowFollowsTheWidthRule) {
  struct Case {
    size_t length;
    size_t rowBytes;
    bool doubleWidth;
  };
  // The row is 45 columns wide and a large byte takes two, so 22 bytes (44 columns) still fit and
  // 23 do not. A large row has 49 - length bytes between and including its bars: 22 gives two
  // bars, two width codes, 22 letters and one blank, 27 in all.
  for (Case c : {Case{0, 49, true}, Case{1, 48, true}, Case{22, 27, true}, Case{23, 47, false},
                 Case{44, 47, false}}) {
    std::string title(c.length, 'T');
    InsertStream s = expectedInsert("n", title, {});
    std::string row = line(s, 3);
    EXPECT_EQ(row.size(), c.rowBytes + 2) << c.length;
    EXPECT_EQ(row.starts_with("\xb3\x0e"), c.doubleWidth) << c.length;
    EXPECT_EQ(row.find('\x14') != std::string::npos, c.doubleWidth) << c.length;
    EXPECT_TRUE(row.ends_with(" \xb3\r\n")) << c.length;
    EXPECT_EQ(line(s, 38), row) << c.length;
  }
}

TEST(InsertStream, BodyRowsCarryTheCoverLinesInDoubleWidth) {
  InsertStream s = expectedInsert("y", "T", {"AB", std::string(22, 'x')});
  EXPECT_EQ(s.bodyRowStart(1), s.lineStart[5]);
  // "AB" stands in a literal of its own because A and B are hex digits and would be read as part
  // of \x0e.
  EXPECT_EQ(line(s, 6), std::string("\xb3\x0e") + "AB\x14" + std::string(41, ' ') + "\xb3\r\n");
  EXPECT_EQ(line(s, 7), "\xb3\x0e" + std::string(22, 'x') + "\x14 \xb3\r\n");
  for (int k = 3; k <= 29; ++k) {
    EXPECT_EQ(s.bytes.substr(s.bodyRowStart(k), 51),
              "\xb3\x0e\x14" + std::string(45, ' ') + "\xb3\r\n");
  }
  EXPECT_EQ(s.bodyRowStart(29), s.lineStart[33]);
}

TEST(InsertStream, TwoColumnRowsInEliteBetweenPicaBars) {
  const InsertStream s = expectedTwoColumnInsert("n", "T", {"01 A"}, {"30 B"});
  EXPECT_EQ(line(s, 6), "\xb3\x1bM01 A" + std::string(22, ' ') + "  30 B" + std::string(22, ' ') +
                            "\x1bP\xb3\r\n");
  // 26 + 2 + 26 = 54 elite columns at 12 to the inch are as wide as 45 pica columns at 10.
  EXPECT_EQ(line(s, 34), "\xb3\x1bM" + std::string(54, ' ') + "\x1bP\xb3\r\n");
  EXPECT_EQ(line(s, 35), line(expectedInsert("n", "T", {}), 35));
}

TEST(InsertStream, FrontCardIsThirtyEightLineFeedsOfFiftyEightColumns) {
  const std::string large = expectedFrontCard("Surfer Rosa", "Pixies");
  EXPECT_TRUE(
      large.starts_with("\x1b"
                        "0\x1bM\r\n\xda"));
  EXPECT_TRUE(
      large.ends_with("\xd9 - cut here\r\n\x1bP\x1b"
                      "2\r\n\x0c\r\n"));
  // One blank line, the top line, 37 rows, the bottom line, the reset line and the form feed's
  // line: 42.
  EXPECT_EQ(std::count(large.begin(), large.end(), '\n'), 42);
  const std::string title =
      "\xb3" + std::string(17, ' ') + "\x0eSurfer Rosa\x14" + std::string(17, ' ') + "\xb3\r\n";
  EXPECT_NE(large.find(title + "\xb3" + std::string(56, ' ') + "\xb3\r\n\xb3" +
                       std::string(25, ' ') + "Pixies" + std::string(25, ' ') + "\xb3\r\n"),
            std::string::npos);
  const std::string elite = expectedFrontCard(std::string(29, 'T'), "");
  // 56 - 29 leaves 27 blanks, and the odd one goes to the right.
  EXPECT_NE(elite.find("\xb3" + std::string(13, ' ') + std::string(29, 'T') + std::string(14, ' ') +
                       "\xb3"),
            std::string::npos);
}

}  // namespace
}  // namespace cdinsert::test
