/*
 * Feeds a whole insert to the interpreter and checks where the ink lands: line spacing, frame,
 * marks and type styles. printInsert regroups the characters of the one sheet by height and
 * column, and lineTops lists the heights in order. The tests then address lines by index, from the
 * top cut line at 0 to the bottom one at 37, and columns from 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "escp/interpreter.h"
#include "support/insert_stream.h"

namespace cdinsert::escp {
namespace {

// The ink of one sheet, by print line and column.
using Sheet = std::map<int, std::map<int, PrintedChar>>;

Sheet printInsert(bool nlq, const std::string& title) {
  std::vector<Page> pages;
  Interpreter printer({}, [&](const Page& page) { pages.push_back(page); });
  printer.feed(test::expectedInsert(nlq ? "y" : "n", title, {"Side A", "Side B"}).bytes);
  // Hands over a sheet that no form feed has ended.
  printer.finish();
  EXPECT_EQ(pages.size(), 1u);
  Sheet sheet;
  // A character printed over another at the same place replaces it here. pages.at(0) throws when
  // there is no page, since the EXPECT above does not stop the function.
  for (const PrintedChar& c : pages.at(0).chars) sheet[c.y][c.column] = c;
  return sheet;
}

std::vector<int> lineTops(const Sheet& sheet) {
  std::vector<int> tops;
  // The map is sorted by height, so the list runs from the top of the sheet down.
  for (const auto& [y, line] : sheet) tops.push_back(y);
  return tops;
}

// The end column is excluded, and a column without ink reads as a blank.
std::string text(const std::map<int, PrintedChar>& line, int from, int to) {
  std::string out;
  for (int column = from; column < to; ++column) {
    const auto c = line.find(column);
    out += c == line.end() ? ' ' : static_cast<char>(c->second.code);
  }
  return out;
}

TEST(InsertLayout, StripsAndPanelAtTheirSpacing) {
  const auto tops = lineTops(printInsert(false, "Greatest Hits"));
  ASSERT_EQ(tops.size(), 38u);  // from the top cut line to the bottom one
  EXPECT_EQ(tops.front(), PaperFeed{}.firstLine + kEighthInch);
  EXPECT_EQ(tops[2] - tops[0], kUnitsPerInch / 4);         // top strip
  EXPECT_EQ(tops[37] - tops[35], kUnitsPerInch / 4);       // bottom strip
  // Three feeds of 1/8 inch above the panel, 31 of 1/6 and three of 1/8 below it make 9/12 + 62/12
  // = 71/12.
  EXPECT_EQ(tops[37] - tops[0], kUnitsPerInch * 71 / 12);  // 5 11/12 inches
  EXPECT_EQ(tops[3] - tops[2], kEighthInch);
  EXPECT_EQ(tops[4] - tops[3], kSixthInch);  // ESC 2 on line 5 feeds that line already
  EXPECT_EQ(tops[34] - tops[33], kSixthInch);
  EXPECT_EQ(tops[35] - tops[34], kEighthInch);  // and ESC 0 on line 36
}

TEST(InsertLayout, FrameInColumnsOneAndFortySeven) {
  const Sheet sheet = printInsert(false, "Greatest Hits");
  const auto tops = lineTops(sheet);
  // Maps the index of a ruled line to its left and right corner codes; a line not listed here has
  // a plain bar, 0xB3, on both sides.
  const std::map<size_t, std::pair<uint8_t, uint8_t>> edges = {
      {0, {0xDA, 0xBF}}, {2, {0xC3, 0xB4}}, {35, {0xC3, 0xB4}}, {37, {0xC0, 0xD9}}};
  for (size_t i = 0; i < tops.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& line = sheet.at(tops[i]);
    const auto edge = edges.find(i);
    const auto [left, right] =
        edge == edges.end() ? std::pair<uint8_t, uint8_t>{0xB3, 0xB3} : edge->second;
    EXPECT_EQ(line.at(0).code, left);
    EXPECT_EQ(line.at(46).code, right);
    // Double width must have ended before the bar, or it would take two columns.
    EXPECT_FALSE(line.at(46).doubleWidth);
    if (edge != edges.end()) {
      EXPECT_EQ(text(line, 1, 46), std::string(45, '\xc4'));
    }
  }
}

TEST(InsertLayout, MarksRightOfTheBox) {
  const Sheet sheet = printInsert(false, "Greatest Hits");
  const auto tops = lineTops(sheet);
  // The box fills columns 0 to 46. The range from 47 to 79 is 33 columns: 11 of text and 22
  // blanks, or 12 and 21 for the fold mark.
  EXPECT_EQ(text(sheet.at(tops[0]), 47, 80), " - cut here" + std::string(22, ' '));
  EXPECT_EQ(text(sheet.at(tops[2]), 47, 80), " - fold here" + std::string(21, ' '));
  EXPECT_EQ(text(sheet.at(tops[35]), 47, 80), " - fold here" + std::string(21, ' '));
  EXPECT_EQ(text(sheet.at(tops[37]), 47, 80), " - cut here" + std::string(22, ' '));
}

TEST(InsertLayout, TitleAndCoverLinesInLargeType) {
  const Sheet sheet = printInsert(true, "Greatest Hits");
  const auto tops = lineTops(sheet);
  for (size_t i : {size_t{1}, size_t{36}, size_t{4}, size_t{5}}) {
    const auto& line = sheet.at(tops[i]);
    const PrintedChar& first = line.at(1);
    EXPECT_TRUE(first.doubleWidth);
    EXPECT_EQ(line.at(3).code, i == 1 || i == 36 ? 'r' : 'i');
  }
  for (const auto& [y, line] : sheet) {
    for (const auto& [column, c] : line) {
      EXPECT_TRUE(c.doubleStrike);
      EXPECT_TRUE(c.nearLetterQuality);
    }
  }
}

TEST(InsertLayout, LongTitleAtNormalWidth) {
  // At double width 44 characters would need 88 columns. At normal width they fill columns 1 to
  // 44, and column 45 stays blank before the bar.
  const std::string title(44, 'T');
  const Sheet sheet = printInsert(false, title);
  const auto& line = sheet.at(lineTops(sheet)[1]);
  EXPECT_EQ(text(line, 1, 45), title);
  EXPECT_FALSE(line.at(44).doubleWidth);
  EXPECT_EQ(line.at(46).code, 0xB3);
}

}  // namespace
}  // namespace cdinsert::escp
