/*
 * Checks the exact bytes sent to move the cursor: absolute moves in their shortest spelling, and
 * the cheapest choice between absolute, relative, backspace and carriage-return forms.
 */
#include "terminal/cursor_motion.h"

#include <gtest/gtest.h>

namespace cdinsert::terminal {
namespace {

TEST(CursorMotion, AbsoluteMovesLeaveOutDefaults) {
  EXPECT_EQ(absoluteMove(1, 1).bytes(), "\x1b[H");
  EXPECT_EQ(absoluteMove(7, 1).bytes(), "\x1b[7H");
  EXPECT_EQ(absoluteMove(1, 5).bytes(), "\x1b[1;5H");
  EXPECT_EQ(absoluteMove(25, 80).bytes(), "\x1b[25;80H");
}

// Ties matter as well as lengths. Three columns left is three backspaces, one byte shorter than
// ESC [3D, but at four columns both take four bytes and the escape sequence is expected.
TEST(CursorMotion, CheapestMoveTakesTheFewestBytes) {
  const struct {
    int fromRow, fromColumn, row, column;
    std::string_view bytes;
  } cases[] = {
      {5, 10, 5, 10, ""},
      {5, 10, 5, 11, "\x1b[C"},
      {5, 10, 5, 30, "\x1b[20C"},
      {5, 10, 5, 9, "\b"},
      {5, 10, 5, 7, "\b\b\b"},
      {5, 10, 5, 6, "\x1b[4D"},
      {5, 70, 5, 2, "\r\x1b[C"},
      {5, 10, 5, 1, "\r"},
      {5, 10, 6, 10, "\x1b[B"},
      {5, 10, 3, 10, "\x1b[2A"},
      {10, 40, 11, 41, "\x1b[B\x1b[C"},
      {5, 10, 6, 1, "\x1b[6H"},  // as short as CUD and CR: the absolute one
      {24, 1, 2, 75, "\x1b[2;75H"},
      {1, 80, 1, 1, "\r"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cheapestMove(c.fromRow, c.fromColumn, c.row, c.column).bytes(), c.bytes)
        << c.fromRow << "," << c.fromColumn << " -> " << c.row << "," << c.column;
}

}  // namespace
}  // namespace cdinsert::terminal
