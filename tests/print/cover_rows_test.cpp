/*
 * Checks the rows of the printed cover byte for byte against strings built here from the bar, the
 * type codes and counted spaces. A framed row has 45 columns between two bars, and a byte in large
 * type takes two of them. For a title, titleSpacesFor gives the space count that buildTitleRow
 * then takes, while a body row is told its layout. That layout comes from layOut, which looks at
 * all entries together.
 */
#include "print/cover_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace cdinsert {
namespace {

const std::string kBar = "\xB3";
// SO turns large type on and DC4 turns it off again, so each space after DC4 takes one column.
const std::string kSo = "\x0E";
const std::string kDc4 = "\x14";

std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(FrameLiterals, AreTheBoxDrawingLinesWithTheirMarks) {
  const std::string bar45(45, '\xC4');
  EXPECT_EQ(kTopCutLine, "\xDA" + bar45 + "\xBF - cut here");
  EXPECT_EQ(kFoldLine, "\xC3" + bar45 + "\xB4 - fold here");
  EXPECT_EQ(kBlankFramedRow, kBar + spaces(45) + kBar);
  EXPECT_EQ(kBottomCutLine, "\xC0" + bar45 + "\xD9 - cut here");
  EXPECT_EQ(kTopCutLine.size(), 58u);
  EXPECT_EQ(kFoldLine.size(), 59u);
  EXPECT_EQ(kBlankFramedRow.size(), 47u);
  EXPECT_EQ(kBottomCutLine.size(), 58u);
}

struct TitleCase {
  std::string title;
  std::string row;
};

// The spaces after the text are 45 less its columns: 22 bytes in large type take 44 and leave 1,
// 23 bytes at normal width leave 22. A title of 45 bytes would leave none and gets no count.
TEST(TitleRow, LargeTypeUpTo22BytesAndNormalWidthTo44) {
  const std::string t22(22, 'a'), t23(23, 'b'), t44(44, 'c');
  const TitleCase cases[] = {
      {"", kBar + kSo + kDc4 + spaces(45) + kBar},
      {"X", kBar + kSo + "X" + kDc4 + spaces(43) + kBar},
      {t22, kBar + kSo + t22 + kDc4 + spaces(1) + kBar},
      {t23, kBar + t23 + spaces(22) + kBar},
      {t44, kBar + t44 + spaces(1) + kBar},
      {"\x82\xC4\xFF", kBar + kSo + "\x82\xC4\xFF" + kDc4 + spaces(39) + kBar},
  };
  for (const TitleCase& c : cases) {
    const std::optional<int> spacesAfter = titleSpacesFor(c.title.size());
    ASSERT_TRUE(spacesAfter) << c.title.size();
    EXPECT_EQ(buildTitleRow(c.title, *spacesAfter), c.row) << c.title.size() << " bytes";
  }
  EXPECT_FALSE(titleSpacesFor(45));
  EXPECT_FALSE(titleSpacesFor(32767));
}

// The type follows from the length of the title, not from the space count: 30 bytes still go out
// at normal width when the count is -1.
TEST(TitleRow, ASpaceCountOfZeroOrBelowAddsNoSpaces) {
  EXPECT_EQ(buildTitleRow("ab", 0), kBar + kSo + "ab" + kDc4 + kBar);
  EXPECT_EQ(buildTitleRow("ab", -3), kBar + kSo + "ab" + kDc4 + kBar);
  EXPECT_EQ(buildTitleRow(std::string(30, 'z'), -1), kBar + std::string(30, 'z') + kBar);
}

TEST(BodyRow, EveryRowIsInLargeType) {
  EXPECT_EQ(buildBodyRow(std::string(22, 'L'), Layout::kLargeType),
            kBar + kSo + std::string(22, 'L') + kDc4 + spaces(1) + kBar);
  // The length is given because the text starts with a zero byte, at which a plain literal would
  // end. Two bytes take 4 columns, leaving 41.
  EXPECT_EQ(buildBodyRow(std::string_view("\x00\x82", 2), Layout::kLargeType),
            kBar + kSo + std::string("\x00\x82", 2) + kDc4 + spaces(41) + kBar);
  // Longer than any editor keeps.
  EXPECT_EQ(buildBodyRow(std::string(25, 'o'), Layout::kLargeType),
            kBar + kSo + std::string(25, 'o') + kDc4 + kBar);
  EXPECT_EQ(buildBodyRow("", Layout::kLargeType), kBar + kSo + kDc4 + spaces(45) + kBar);
}

// Cover lines with `line` as the 29th and every other empty.
std::vector<std::string> rowTwentyNineOnly(const std::string& line) {
  std::vector<std::string> lines(28);
  lines.push_back(line);
  return lines;
}

TEST(BodyRow, AnyLineOver22BytesPutsTheWholeBodyAtNormalWidth) {
  struct Case {
    std::vector<std::string> lines;
    Layout layout;
  };
  const Case cases[] = {
      {{}, Layout::kLargeType},
      {{std::string(22, 'a'), "b"}, Layout::kLargeType},
      {{"a", std::string(23, 'b')}, Layout::kNormalWidth},
      {rowTwentyNineOnly(std::string(44, 'z')), Layout::kNormalWidth},
  };
  for (const Case& c : cases) {
    Insert insert;
    // No title is set, so only the entries decide the layout.
    for (const std::string& line : c.lines) insert.entries.push_back({line});
    EXPECT_EQ(layOut(insert).layout, c.layout) << testing::PrintToString(c.lines);
  }
}

TEST(BodyRow, AtNormalWidthEachRowIsTheTextAndFortyFiveLessItsLengthInSpaces) {
  const auto row = [](std::string_view text) { return buildBodyRow(text, Layout::kNormalWidth); };
  EXPECT_EQ(row(std::string(44, 'N')), kBar + std::string(44, 'N') + spaces(1) + kBar);
  EXPECT_EQ(row("01 Bone Machine"), kBar + "01 Bone Machine" + spaces(30) + kBar);
  EXPECT_EQ(row("\x82"), kBar + "\x82" + spaces(44) + kBar);
  EXPECT_EQ(row(""), kBlankFramedRow) << "an empty row is the blank framed row";
}

}  // namespace
}  // namespace cdinsert
