/*
 * Queues keys in the fake keyboard, runs one editor until it reads Enter, then compares the field,
 * the screen cells and the cursor. Cover line n is edited on row 11 + n from column 12 and holds
 * at most 22 bytes. The title is edited on row 6 from column 3, may grow far longer, and shows
 * only its last 77 characters.
 */
#include "dialogue/field_editors.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"

namespace cdinsert {
namespace {

using fakes::rowText;

struct FieldEditorsTest : ::testing::Test, fakes::FakeConsole {
  FieldEditors editors{console};
  // The key cases reuse this one field without clearing it, so they also show that an edit starts
  // from an empty line and not from the earlier text.
  console::Text field;

  void SetUp() override {
    console.startConsole();
    console.clearScreen();
    console.setCursor(12, 1);
    console.showText("Line 1  ");
  }
  const console::Screen& screen() const { return console.screen(); }
  // Reads the raw cells of columns from to to, both included, so blanks and zero bytes at the end
  // count, which rowText would not show for blanks. A range whose end lies before its start gives
  // an empty string.
  std::string cells(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(screen().cell(row, c).character);
    return s;
  }
  void type(const std::vector<console::Key>& keys) {
    for (const console::Key& k : keys) keyboard.press(k);
  }
};

console::Key k(char c) {
  return fakes::key(static_cast<uint8_t>(c));
}

TEST_F(FieldEditorsTest, CoverLineWorkedExample) {
  // A lands in column 12 and B in 13, Backspace removes B, and C takes column 13, so the cursor
  // ends in 14.
  type({k('A'), k('B'), k(8), k('C'), k('\r')});
  editors.editCoverLine(field, 1);
  EXPECT_EQ(field, "AC");
  EXPECT_EQ(rowText(screen(), 12), "Line 1     AC");
  EXPECT_EQ(screen().cursorColumn, 14);
  EXPECT_TRUE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorShape, console::kUnderlineCursorShape);
}

struct KeysCase {
  const char* name;
  std::vector<console::Key> keys;  // before Enter
  std::string line;
  int cursorColumn;
};

TEST_F(FieldEditorsTest, CoverLineKeys) {
  // With n bytes in the line, the cursor ends at 12 + n after an added key but at 11 + n after a
  // dropped key or a Backspace. For example, 'a' alone gives 13, while 'a' and a Tab give 12.
  const KeysCase cases[] = {
      {"Enter first", {}, "", 12},
      {"added key", {k('a')}, "a", 13},
      {"dropped key moves onto the last character", {k('a'), k('\t')}, "a", 12},
      {"dropped key on an empty line", {k(27)}, "", 11},
      {"Backspace ends on the last character", {k('a'), k('b'), k(8)}, "a", 12},
      {"Backspace on an empty field", {k(8)}, "", 11},
      {"arrow adds byte 0", {k('a'), fakes::kArrowUp}, std::string("a\0", 2), 14},
      {"Left arrow adds byte 0 too", {fakes::kLeftArrow}, std::string(1, '\0'), 13},
      {"Ctrl-C and Esc change nothing", {k('x'), k(3), k(27)}, "x", 12},
      {"127 and code page 437 bytes are added", {k('\x7f'), k('\x82')}, "\x7f\x82", 14},
      {"Ctrl-N starts again", {k('a'), k('b'), k(14), k('c')}, "c", 13},
      {"Ctrl-N on an empty field", {k(14)}, "", 12},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Blanks columns 9 to 68, because the screen is kept between cases and text from the one
    // before could otherwise show up in this one.
    console.setCursor(12, 9);
    console.showText(std::string(60, ' '));
    type(c.keys);
    type({k('\r')});
    editors.editCoverLine(field, 1);
    EXPECT_EQ(field, c.line);
    EXPECT_EQ(screen().cursorRow, 12);
    EXPECT_EQ(screen().cursorColumn, c.cursorColumn);
    EXPECT_EQ(cells(12, 12, 11 + static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(cells(12, 1, 8), "Line 1  ");
  }
}

TEST_F(FieldEditorsTest, A23rdByteRefusesTheLineAndTypingGoesOn) {
  keyboard.type(std::string(22, 'a'));
  // The arrow counts as one byte, so it is the 23rd: the 22 typed letters are thrown away with it,
  // and "ok" starts a new line.
  keyboard.press(fakes::kArrowUp);
  keyboard.type("ok\r");
  editors.editCoverLine(field, 2);
  EXPECT_EQ(field, "ok");
  const std::string row = rowText(screen(), 13);
  EXPECT_EQ(row.substr(11, 2), "ok");
  EXPECT_EQ(row.substr(13, 21), std::string(21, ' '));
  // The offset is zero-based, so the message starts in column 35, clear of the 22 cells in columns
  // 12 to 33.
  EXPECT_EQ(row.substr(34, 15), " Line too long.");
  EXPECT_EQ(screen().cursorColumn, 14);
}

TEST_F(FieldEditorsTest, ExactlyTwentyTwoBytesAreKept) {
  keyboard.type(std::string(22, 'z') + "\r");
  editors.editCoverLine(field, 1);
  EXPECT_EQ(field.size(), 22u);
  EXPECT_EQ(screen().cursorColumn, 34);
}

TEST_F(FieldEditorsTest, ACoverLineClearBlanksAnEarlierMessage) {
  keyboard.type(std::string(23, 'a'));
  keyboard.type("\x0e\r");
  editors.editCoverLine(field, 1);
  EXPECT_EQ(rowText(screen(), 12), "Line 1");
}

TEST_F(FieldEditorsTest, TheTitleIsRedrawnWholeFromColumn3) {
  keyboard.type("abc\b\td\r");
  editors.editTitle(field);
  EXPECT_EQ(field, "abd");
  EXPECT_EQ(rowText(screen(), 6), "  abd");
  EXPECT_EQ(screen().cursorColumn, 6);
}

TEST_F(FieldEditorsTest, ATitleClearKeepsWhatStandsFromColumn54) {
  keyboard.type(std::string(60, 't') + "\x0e\r");
  editors.editTitle(field);
  EXPECT_EQ(field, "");
  // The 60 letters fill columns 3 to 62 and the clear blanks only up to column 53, so the nine in
  // columns 54 to 62 stay on screen although the field is empty.
  EXPECT_EQ(rowText(screen(), 6), std::string(53, ' ') + std::string(9, 't'));
  EXPECT_EQ(screen().cursorColumn, 3);
}

TEST_F(FieldEditorsTest, ALongTitleShowsItsEndWithoutLeavingRow6) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += static_cast<char>('a' + i % 26);
  keyboard.type(title);
  keyboard.type("\b\b\r");
  editors.editTitle(field);
  EXPECT_EQ(field, title.substr(0, 198));
  // Two Backspaces leave 198 characters, and the view shows those from index 121 on in columns 3
  // to 79, with the cursor in the last column, 80.
  EXPECT_EQ(rowText(screen(), 6), "  " + title.substr(198 - 77, 77));
  EXPECT_EQ(screen().cursorRow, 6);
  EXPECT_EQ(screen().cursorColumn, 80);
  EXPECT_EQ(rowText(screen(), 7), "");
  EXPECT_EQ(rowText(screen(), 12), "Line 1") << "nothing scrolled";
}

TEST_F(FieldEditorsTest, ATitleShrinkingBelowTheViewIsShownWhole) {
  // One character more than the view holds, so the Backspace must bring the first character back
  // to column 3.
  keyboard.type(std::string(78, 'x') + "\b\r");
  editors.editTitle(field);
  EXPECT_EQ(field.size(), 77u);
  EXPECT_EQ(rowText(screen(), 6), "  " + std::string(77, 'x'));
  EXPECT_EQ(screen().cursorColumn, 80);
}

}  // namespace
}  // namespace cdinsert
