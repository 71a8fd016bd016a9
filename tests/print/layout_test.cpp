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

// A time ends the first row, right-aligned; the text wraps in what it and
// the space before it leave, its later rows in the full width.
TEST(EntryWrap, ATimeEndsTheFirstRow) {
  const struct {
    BodyEntry entry;
    std::size_t width;
    std::vector<std::string> rows;
  } cases[] = {
      {{"01 Bone Machine", "3:03"}, 44, {"01 Bone Machine" + std::string(25, ' ') + "3:03"}},
      {{"01 Bone Machine", "3:03"}, 22, {"01 Bone Machine   3:03"}},
      {{"01 Bone Machin", "1:02:07"}, 22, {"01 Bone Machin 1:02:07"}},
      {{"01 Bone Machine", "1:02:07"}, 22, {"01 Bone        1:02:07", "   Machine"}},
      // 39 bytes leave room for the time; 40 do not, and the later row takes 41.
      {{std::string(39, 'a'), "3:03"}, 44, {std::string(39, 'a') + " 3:03"}},
      {{"ab " + std::string(36, 'b') + " " + std::string(41, 'c'), "3:03"},
       44,
       {"ab " + std::string(36, 'b') + " 3:03", "   " + std::string(41, 'c')}},
      {{"ab " + std::string(37, 'b'), "3:03"},
       44,
       {"ab" + std::string(38, ' ') + "3:03", "   " + std::string(37, 'b')}},
      {{"", "0:01"}, 22, {std::string(18, ' ') + "0:01"}},
      {{"Disc 2", "", true}, 44, {"Disc 2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryRows(c.entry, c.width), c.rows) << c.entry.text;
    EXPECT_EQ(entryRowCount(c.entry, c.width), c.rows.size()) << c.entry.text;
  }
}

// Times count when the layout is chosen: 17 bytes and a time of four fill
// a large-type row; 18 do not.
TEST(LayoutRule, TheLayoutIsChosenWithTheTimesInPlace) {
  Insert large = insertOf({});
  large.entries.assign(29, BodyEntry(std::string(17, 'L'), "4:33"));
  const InsertLayout inLarge = layOut(large);
  EXPECT_EQ(inLarge.layout, Layout::kLargeType);
  EXPECT_EQ(inLarge.rows.front(), std::string(17, 'L') + " 4:33");

  large.entries.back().text += 'L';
  const InsertLayout inNormal = layOut(large);
  EXPECT_EQ(inNormal.layout, Layout::kNormalWidth);
  EXPECT_EQ(inNormal.rows.back(), std::string(18, 'L') + std::string(22, ' ') + "4:33");

  // 40 bytes and a time take two rows at 44 bytes, and at 26 (21 bytes
  // beside the time, 19 after three spaces): 30 of them fill no card.
  Insert wrapping = insertOf({});
  wrapping.entries.assign(15, BodyEntry(std::string(40, 'W'), "4:33"));
  const InsertLayout inColumns = layOut(wrapping);
  EXPECT_EQ(inColumns.layout, Layout::kTwoColumns);
  EXPECT_EQ(inColumns.rows.front(),
            std::string(21, 'W') + " 4:33  " + std::string(21, 'W') + " 4:33");
  wrapping.entries.resize(30, wrapping.entries.front());
  EXPECT_EQ(refusalOf(wrapping), "62 rows for 30 lines; a card holds 58");
}

// A set's disc row stays with the disc's first track: one that would end
// the left column starts the right one with it. Disc rows are no lines.
TEST(LayoutRule, ADiscRowStaysWithItsFirstTrack) {
  Insert set = insertOf(std::vector<std::string>(28, "t"));
  set.entries.emplace_back("Disc 2", "", true);
  set.entries.emplace_back("u", "0:07");
  const InsertLayout laidOut = layOut(set);
  ASSERT_EQ(laidOut.layout, Layout::kTwoColumns);
  EXPECT_EQ(laidOut.rows[0], "t" + std::string(27, ' ') + "Disc 2");
  EXPECT_EQ(laidOut.rows[1], "t" + std::string(27, ' ') + "u" + std::string(21, ' ') + "0:07");
  EXPECT_EQ(laidOut.rows[28], "") << "the left column's last row stays empty";

  Insert full = insertOf(std::vector<std::string>(57, "t"));
  full.entries.emplace_back("Disc 3", "", true);
  full.entries.emplace_back("u");
  EXPECT_EQ(refusalOf(full), "60 rows for 58 lines; a card holds 58");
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
