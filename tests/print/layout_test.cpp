#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/refusal.h"
#include "print/insert.h"

namespace cdinsert {
namespace {

Insert insertOf(const std::vector<std::string>& entries, std::string title = "t") {
  Insert insert;
  insert.title = std::move(title);
  for (const std::string& entry : entries) insert.entries.push_back({entry});
  return insert;
}

std::vector<std::string> padded(std::vector<std::string> rows) {
  rows.resize(kBodyRows);
  return rows;
}

std::string refusalOf(const Insert& insert) {
  try {
    layOut(insert);
  } catch (const errors::Refusal& refusal) {
    return refusal.what();
  }
  return "";
}

struct WrapCase {
  std::string line;
  std::vector<std::string> rows;
};

TEST(EntryWrap, ALongLineWrapsAtItsLastSpaceThatFits) {
  const std::string w44(44, 'w');
  const WrapCase cases[] = {
      {"", {""}},
      {w44, {w44}},
      {w44 + " x", {w44, "   x"}},
      {w44 + " ", {w44}},
      {std::string(40, 'a') + " bcd efg", {std::string(40, 'a') + " bcd", "   efg"}},
      {std::string(45, 'c'), {std::string(44, 'c'), "   c"}},
      {"01 " + std::string(90, 'x'),
       {"01 " + std::string(41, 'x'), "   " + std::string(41, 'x'), "   " + std::string(8, 'x')}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(wrapEntry(c.line, kNormalWidthBytes), c.rows) << c.line;
    EXPECT_EQ(wrappedRowCount(c.line, kNormalWidthBytes), c.rows.size()) << c.line;
  }
}

TEST(EntryWrap, AWordLongerThanAContinuedRowIsCutWhereItStands) {
  // The word after the space would not fit a continued row (41 bytes), so
  // the first row is filled to 44 rather than broken at the space.
  const std::string line = "ab " + std::string(60, 'z');
  EXPECT_EQ(wrapEntry(line, kNormalWidthBytes),
            (std::vector<std::string>{"ab " + std::string(41, 'z'), "   " + std::string(19, 'z')}));
  // A word of 41 bytes moves on whole; one of 42 is cut.
  EXPECT_EQ(wrapEntry("abcd " + std::string(41, 'y'), kNormalWidthBytes),
            (std::vector<std::string>{"abcd", "   " + std::string(41, 'y')}));
  EXPECT_EQ(wrapEntry("abcd " + std::string(42, 'y'), kNormalWidthBytes),
            (std::vector<std::string>{"abcd " + std::string(39, 'y'), "   yyy"}));
}

TEST(LayoutRule, TheFirstLayoutThatHoldsEveryEntry) {
  const std::vector<std::string> large(29, std::string(22, 'L'));
  const InsertLayout inLarge = layOut(insertOf(large, std::string(22, 'T')));
  EXPECT_EQ(inLarge.layout, Layout::kLargeType);
  EXPECT_EQ(inLarge.rows, large);
  EXPECT_EQ(inLarge.titleSpaces, 1);

  const InsertLayout fewLines = layOut(insertOf({"a", "b"}));
  EXPECT_EQ(fewLines.layout, Layout::kLargeType);
  EXPECT_EQ(fewLines.rows, padded({"a", "b"})) << "the rows after the body are empty";

  // A line of 23 bytes puts every row at normal width, where a long one
  // wraps.
  const InsertLayout wrapped =
      layOut(insertOf({std::string(23, 'n'), std::string(50, 'w')}, std::string(23, 'T')));
  EXPECT_EQ(wrapped.layout, Layout::kNormalWidth);
  EXPECT_EQ(wrapped.rows, padded({std::string(23, 'n'), std::string(44, 'w'), "   wwwwww"}));
  EXPECT_EQ(wrapped.titleSpaces, 22);
}

TEST(LayoutRule, AnInsertNoLayoutHoldsIsRefusedWithTrueCounts) {
  EXPECT_EQ(refusalOf(insertOf(std::vector<std::string>(59, "x"))),
            "59 rows for 59 lines; a card holds 58");
  EXPECT_EQ(refusalOf(insertOf(std::vector<std::string>(58, "x"))), "") << "58 rows fit";
  // 58 rows, but the two rows of the 29th line cannot share the left
  // column's last row: its foot stays empty, and the right column is one
  // row short.
  std::vector<std::string> straddling(57, "x");
  straddling[28] = std::string(27, 'w');
  EXPECT_EQ(refusalOf(insertOf(straddling)), "59 rows for 57 lines; a card holds 58");
  // At 26 bytes, then 23 a continued row: 670 bytes make 29 rows, a
  // column's worth, and 671 make 30.
  std::vector<std::string> tall(29, "a");
  tall.push_back(std::string(670, 'x'));
  EXPECT_EQ(refusalOf(insertOf(tall)), "") << "a column's worth";
  tall.back().push_back('x');
  EXPECT_EQ(refusalOf(insertOf(tall)), "line 30: 30 rows; a column holds 29");
  EXPECT_EQ(refusalOf(insertOf({std::string(29 * 41 + 4, 'x')})),
            "line 1: 52 rows; a column holds 29");
  EXPECT_EQ(refusalOf(insertOf({}, std::string(45, 'T'))), "the title: 45 bytes, 44 at most");
}

}  // namespace
}  // namespace cdinsert
