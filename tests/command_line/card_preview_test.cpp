/*
 * Runs the printer stream of an expected insert through the interpreter and compares the text
 * drawn from the resulting page with a card built row by row, once in large type and once at
 * normal width.
 */
#include "command_line/card_preview.h"

#include <gtest/gtest.h>

#include "support/insert_stream.h"

namespace cdinsert::command_line {
namespace {

// The pages the printer would eject for `stream`.
std::vector<escp::Page> pagesOf(const std::string& stream) {
  std::vector<escp::Page> pages;
  escp::Interpreter printer({}, [&](const escp::Page& page) { pages.push_back(page); });
  printer.feed(stream);
  printer.finish();
  return pages;
}

// Appends whole strings because a box-drawing character is three bytes in UTF-8, more than
// std::string's fill constructor can repeat.
std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A framed row as the preview draws it: the frame in box drawing, the
// text, spaces to fill the 45 columns.
std::string row(const std::string& text, int columns) {
  // `columns` is passed in because a byte count would be wrong: `é t Θ ` is 8 bytes but 6 columns,
  // so 39 spaces follow.
  return "│" + text + std::string(static_cast<std::size_t>(45 - columns), ' ') + "│\n";
}

TEST(CardPreview, DrawsTheCardAsItLiesOnTheSheet) {
  const std::vector<escp::Page> large =
      pagesOf(test::expectedInsert("y", "Pixies", {"Side A", "\x82t\xE9"}).bytes);
  ASSERT_EQ(large.size(), 1u);
  const std::string rule = repeated("─", 45);
  const std::string top = "┌" + rule + "┐ - cut here\n";
  const std::string fold = "├" + rule + "┤ - fold here\n";
  const std::string bottom = "└" + rule + "┘ - cut here\n";
  const std::string title = row("P i x i e s ", 12);
  // Two lines and 27 blank rows make up the 29 body rows; bytes 0x82 and 0xE9 are é and Θ in code
  // page 437.
  EXPECT_EQ(pageText(large[0]), top + title + fold + row("", 0) + row("S i d e   A ", 12) +
                                    row("é t Θ ", 6) + repeated(row("", 0), 27) +
                                    repeated(row("", 0), 2) + fold + title + bottom);

  // At two columns a letter this title would need 60 of the 45, so it stays at normal width. The
  // 44-character line does the same for the body: `01 Debaser` takes 10 columns, not 20.
  const std::string long30(30, 'L');
  const std::vector<escp::Page> normal =
      pagesOf(test::expectedInsert("n", long30, {"01 Debaser", std::string(44, 'x')}).bytes);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(pageText(normal[0]), top + row(long30, 30) + fold + row("", 0) + row("01 Debaser", 10) +
                                     row(std::string(44, 'x'), 44) + repeated(row("", 0), 27) +
                                     repeated(row("", 0), 2) + fold + row(long30, 30) + bottom);
}

}  // namespace
}  // namespace cdinsert::command_line
