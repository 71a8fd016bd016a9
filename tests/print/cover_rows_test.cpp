#include "print/cover_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace cdinsert {
namespace {

const std::string kBar = "\xB3";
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

TEST(TitleRow, ASpaceCountOfZeroOrBelowAddsNoSpaces) {
  EXPECT_EQ(buildTitleRow("ab", 0), kBar + kSo + "ab" + kDc4 + kBar);
  EXPECT_EQ(buildTitleRow("ab", -3), kBar + kSo + "ab" + kDc4 + kBar);
  EXPECT_EQ(buildTitleRow(std::string(30, 'z'), -1), kBar + std::string(30, 'z') + kBar);
}

TEST(BodyRow, EveryRowIsInLargeType) {
  CoverRequest request;
  request.coverLine(1) = console::Text(std::string(22, 'L'));
  request.coverLine(2) = console::Text(std::string_view("\x00\x82", 2));
  request.coverLine(3) = console::Text(std::string(25, 'o'));  // longer than any editor keeps
  EXPECT_EQ(buildBodyRow(request, 1, BodyWidth::kLargeType),
            kBar + kSo + std::string(22, 'L') + kDc4 + spaces(1) + kBar);
  EXPECT_EQ(buildBodyRow(request, 2, BodyWidth::kLargeType),
            kBar + kSo + std::string("\x00\x82", 2) + kDc4 + spaces(41) + kBar);
  EXPECT_EQ(buildBodyRow(request, 3, BodyWidth::kLargeType),
            kBar + kSo + std::string(25, 'o') + kDc4 + kBar);
  EXPECT_EQ(buildBodyRow(request, 29, BodyWidth::kLargeType),
            kBar + kSo + kDc4 + spaces(45) + kBar);
  EXPECT_EQ(request.coverLine(1).size(), 22u) << "building never changes the lines";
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
    BodyWidth width;
  };
  const Case cases[] = {
      {{}, BodyWidth::kLargeType},
      {{std::string(22, 'a'), "b"}, BodyWidth::kLargeType},
      {{"a", std::string(23, 'b')}, BodyWidth::kNormalWidth},
      {rowTwentyNineOnly(std::string(44, 'z')), BodyWidth::kNormalWidth},
  };
  for (const Case& c : cases) {
    CoverRequest request;
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      request.coverLines[k] = console::Text(c.lines[k]);
    EXPECT_EQ(bodyWidthFor(request), c.width) << testing::PrintToString(c.lines);
  }
}

TEST(BodyRow, AtNormalWidthEachRowIsTheTextAndFortyFiveLessItsLengthInSpaces) {
  CoverRequest request;
  request.coverLine(1) = console::Text(std::string(44, 'N'));
  request.coverLine(2) = console::Text("01 Bone Machine");
  request.coverLine(3) = console::Text("\x82");
  const auto row = [&](int k) { return buildBodyRow(request, k, BodyWidth::kNormalWidth); };
  EXPECT_EQ(row(1), kBar + std::string(44, 'N') + spaces(1) + kBar);
  EXPECT_EQ(row(2), kBar + "01 Bone Machine" + spaces(30) + kBar);
  EXPECT_EQ(row(3), kBar + "\x82" + spaces(44) + kBar);
  EXPECT_EQ(row(4), kBlankFramedRow) << "an empty row is the blank framed row";
  EXPECT_EQ(row(29), kBlankFramedRow);
}

}  // namespace
}  // namespace cdinsert
