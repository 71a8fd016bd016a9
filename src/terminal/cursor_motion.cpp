/*
 * Builds the bytes that move a terminal's cursor and picks the shorter of two routes. The relative
 * route is a vertical part with a horizontal part appended, and the absolute one is built
 * separately. Nothing here remembers the cursor, so a relative move is right only if the caller's
 * starting position is.
 */
#include "terminal/cursor_motion.h"

#include <charconv>
#include <cstdlib>

namespace cdinsert::terminal {

namespace {

constexpr int kMostBackspaces = 3;  // ESC [ n D is never longer than that

CursorMove verticalMove(int rows) {
  CursorMove move;
  if (rows < 0) move.addSequence(-rows, 'A');
  if (rows > 0) move.addSequence(rows, 'B');
  return move;
}

CursorMove shorter(const CursorMove& a, const CursorMove& b) {
  return b.size() < a.size() ? b : a;
}

// Going back may be shorter by way of the line start: from column 80 to 2, ESC [ 78 D takes 5
// bytes, a carriage return and ESC [ C take 4.
CursorMove horizontalMove(int fromColumn, int column) {
  CursorMove move;
  if (column == fromColumn) return move;
  if (column == 1) {
    move.add('\r');
    return move;
  }
  if (column > fromColumn) {
    move.addSequence(column - fromColumn, 'C');
    return move;
  }
  const int back = fromColumn - column;
  if (back <= kMostBackspaces) {
    for (int i = 0; i < back; ++i) move.add('\b');
  } else {
    move.addSequence(back, 'D');
  }
  CursorMove fromStart;
  fromStart.add('\r');
  fromStart.addSequence(column - 1, 'C');
  return shorter(move, fromStart);
}

}  // namespace

void CursorMove::add(std::string_view text) {
  for (const char c : text) add(c);
}

void CursorMove::addNumber(int value) {
  // Twelve characters hold any 32-bit int with its sign, so the conversion cannot run out of room.
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.begin(), digits.end(), value);
  add(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void CursorMove::addSequence(int count, char final) {
  add("\x1b[");
  if (count != 1) addNumber(count);
  add(final);
}

CursorMove absoluteMove(int row, int column) {
  CursorMove move;
  move.add("\x1b[");
  if (row != 1 || column != 1) move.addNumber(row);
  if (column != 1) {
    move.add(';');
    move.addNumber(column);
  }
  move.add('H');
  return move;
}

CursorMove cheapestMove(int fromRow, int fromColumn, int row, int column) {
  CursorMove relative = verticalMove(row - fromRow);
  relative.add(horizontalMove(fromColumn, column).bytes());
  // On a tie shorter() keeps its first argument, the absolute move.
  return shorter(absoluteMove(row, column), relative);
}

}  // namespace cdinsert::terminal
