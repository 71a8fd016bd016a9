/*
 * Compares what a terminal emulator shows with a screen model, cells first in row order and then
 * the cursor, and stops at the first mismatch, described with rows and columns counted from 1.
 */
#include "emulated_screen.h"

#include "cp437/cp437.h"

namespace cdinsert::bench {

namespace {

constexpr int kUnderline = 2;  // libvterm's VTERM_PROP_CURSORSHAPE_UNDERLINE

std::string place(int row, int column) {
  return std::to_string(row) + "," + std::to_string(column);
}

}  // namespace

std::string differenceFrom(const test::VirtualTerminal& shown, const console::Screen& screen) {
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      // The model holds code page 437 bytes and the emulator code points, so each byte is
      // translated first.
      if (shown.at(row, column) != cp437::cp437CodePoint(screen.cell(row, column).character))
        return "cell " + place(row, column);
    }
  }
  const test::Cursor cursor = shown.cursor();
  if (cursor.row != screen.cursorRow || cursor.column != screen.cursorColumn)
    return "cursor at " + place(cursor.row, cursor.column) + ", not " +
           place(screen.cursorRow, screen.cursorColumn);
  if (cursor.visible != screen.cursorVisible) return "cursor visibility";
  // Only underline or not is compared: two different shapes that are both not underline pass as
  // equal.
  if ((cursor.shape == kUnderline) != (screen.cursorShape == console::kUnderlineCursorShape))
    return "cursor shape";
  return {};
}

}  // namespace cdinsert::bench
