#include "print/cover_rows.h"

#include <gtest/gtest.h>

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
  request.coverLine(1) = Text(std::string(22, 'L'));
  request.coverLine(2) = Text(std::string_view("\x00\x82", 2));
  request.coverLine(3) = Text(std::string(25, 'o'));  // longer than any editor keeps
  EXPECT_EQ(buildBodyRow(request, 1), kBar + kSo + std::string(22, 'L') + kDc4 + spaces(1) + kBar);
  EXPECT_EQ(buildBodyRow(request, 2),
            kBar + kSo + std::string("\x00\x82", 2) + kDc4 + spaces(41) + kBar);
  EXPECT_EQ(buildBodyRow(request, 3), kBar + kSo + std::string(25, 'o') + kDc4 + kBar);
  EXPECT_EQ(buildBodyRow(request, 29), kBar + kSo + kDc4 + spaces(45) + kBar);
  EXPECT_EQ(request.coverLine(1).size(), 22u) << "building never changes the lines";
}

}  // namespace
}  // namespace cdinsert
