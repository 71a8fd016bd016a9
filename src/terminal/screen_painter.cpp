/*
 * Builds the bytes that turn what the terminal shows into what the screen model holds. A paint
 * compares each row, left to right, with the record in shown_, and for a cell that differs it
 * erases the rest of the row or brings the cursor there and writes the glyph. Each step appends to
 * the caller's string and updates the record and the tracked cursor along with it, so the bytes
 * must reach the terminal in order and in full for the next paint to be right. A resize or reset
 * only marks the record as stale; the next paint then clears the terminal and starts from blanks.
 */
#include "terminal/screen_painter.h"

#include <algorithm>

#include "cp437/cp437.h"
#include "terminal/cursor_motion.h"

namespace cdinsert::terminal {

namespace {

// Attributes back to normal, cursor home, the whole terminal erased.
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kEraseToEndOfLine = "\x1b[K";
// Blanks worth writing one by one rather than erasing the rest of the row.
constexpr int kFewestBlanksToErase = 4;
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// DECSCUSR styles.
constexpr int kTerminalStyle = 0, kSteadyBlock = 2, kSteadyUnderline = 4;
// The key that ends the program, below the screen where there is room.
constexpr std::string_view kWayOut = "Ctrl-\\ ends cdinsert";
constexpr std::string_view kDim = "\x1b[2m", kNormal = "\x1b[0m";

// A zero byte and a space look alike, so mapping both to a space keeps a change between them from
// being sent.
uint8_t displayed(uint8_t byte) {
  return byte == 0 ? ' ' : byte;
}

int styleFor(console::CursorShape shape) {
  if (shape == console::kUnderlineCursorShape) return kSteadyUnderline;
  if (shape == console::kStartupCursorShape) return kTerminalStyle;
  return kSteadyBlock;
}

const std::array<char, 256>& asciiStandIns() {
  // Static, because glyph() hands out views into this table that must outlive the call.
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = cp437::cp437Ascii(static_cast<uint8_t>(i));
    return t;
  }();
  return table;
}

}  // namespace

ScreenPainter::ScreenPainter(bool utf8, int rows, int columns) : utf8_(utf8) {
  resize(rows, columns);
}

void ScreenPainter::resize(int rows, int columns) {
  // At least 1, so the clamped cursor position in paint() never becomes row or column 0.
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  full_ = true;
}

void ScreenPainter::terminalReset() {
  // These match what kTerminalReset leaves behind; with stale values, setVisible() and setStyle()
  // would skip bytes the terminal needs.
  visible_ = true;
  style_ = kTerminalStyle;
  full_ = true;
}

void ScreenPainter::paint(const console::Screen& screen, std::string& out) {
  if (!screen.cursorVisible) setVisible(false, out);
  if (full_) repaintAll(out);
  painted_ = true;
  // Set before any row is painted, since cell() maps rows through it. When it goes from 1 to 2,
  // terminal row 1 is compared with model row 2, so scrolling rewrites only the cells that differ.
  top_ = firstRowShown(screen);
  const int rows = std::min(rows_, console::Screen::kRows);
  for (int row = 1; row <= rows; ++row) paintRow(screen, row, out);
  moveTo(std::min(screen.cursorRow - top_ + 1, rows_), std::min(screen.cursorColumn, columns_),
         out);
  setStyle(screen.cursorShape, out);
  // Shown last, so a cursor that was hidden reappears only at its final place.
  if (screen.cursorVisible) setVisible(true, out);
}

// The cursor's row stays in view: the lowest rows that hold it.
int ScreenPainter::firstRowShown(const console::Screen& screen) const {
  return std::max(1, screen.cursorRow - rows_ + 1);
}

void ScreenPainter::repaintAll(std::string& out) {
  out += kClearTerminal;
  for (auto& row : shown_) row.fill(' ');
  cursorKnown_ = true;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  full_ = false;
  if (rows_ > console::Screen::kRows) showWayOut(out);
}

void ScreenPainter::showWayOut(std::string& out) {
  moveTo(console::Screen::kRows + 1, 1, out);
  out += kDim;
  out += kWayOut.substr(0, static_cast<std::size_t>(columns_));
  out += kNormal;
  // The text has 20 characters: on 80 columns the cursor ends at 21 and stays known, on 20 columns
  // it has filled the row and its place is unknown.
  cursorColumn_ += static_cast<int>(std::min(kWayOut.size(), static_cast<std::size_t>(columns_)));
  if (cursorColumn_ > columns_) cursorKnown_ = false;
}

void ScreenPainter::paintRow(const console::Screen& screen, int row, std::string& out) {
  const int columns = std::min(columns_, console::Screen::kColumns);
  for (int column = 1; column <= columns; ++column) {
    if (displayed(cell(screen, row, column).character) == shown(row, column)) continue;
    if (eraseRest(screen, row, column, out)) return;
    if (!rewriteGap(screen, row, column, out)) moveTo(row, column, out);
    putCell(screen, row, column, out);
  }
}

// When the rest of the row is blank in the model but not on the terminal,
// erasing it is shorter than writing the blanks.
bool ScreenPainter::eraseRest(const console::Screen& screen, int row, int column,
                              std::string& out) {
  const int columns = std::min(columns_, console::Screen::kColumns);
  int blanksToWrite = 0;
  for (int c = column; c <= columns; ++c) {
    if (displayed(cell(screen, row, c).character) != ' ') return false;
    // Cells already blank on the terminal cost nothing and are not counted: three leftover letters
    // are overwritten with spaces, four are erased.
    if (shown(row, c) != ' ') ++blanksToWrite;
  }
  if (blanksToWrite < kFewestBlanksToErase) return false;
  moveTo(row, column, out);
  out += kEraseToEndOfLine;
  for (int c = column; c <= columns; ++c) shown(row, c) = ' ';
  return true;
}

bool ScreenPainter::rewriteGap(const console::Screen& screen, int row, int column,
                               std::string& out) {
  if (!cursorKnown_ || cursorRow_ != row || cursorColumn_ >= column) return false;
  const std::size_t moveCost = cheapestMove(cursorRow_, cursorColumn_, row, column).size();
  std::size_t gapCost = 0;
  for (int c = cursorColumn_; c < column; ++c) {
    // Counted in bytes, not cells: a gap of two letters costs 2, but two line-drawing characters
    // in UTF-8 cost 6. A tie goes to rewriting.
    gapCost += glyph(cell(screen, row, c).character).size();
    if (gapCost > moveCost) return false;
  }
  while (cursorColumn_ < column) putCell(screen, row, cursorColumn_, out);
  return true;
}

void ScreenPainter::putCell(const console::Screen& screen, int row, int column, std::string& out) {
  const uint8_t byte = cell(screen, row, column).character;
  out += glyph(byte);
  shown(row, column) = displayed(byte);
  // The caller must already have the cursor on this cell; nothing here moves it.
  cursorColumn_ = column + 1;
  if (column == columns_) cursorKnown_ = false;
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  // A relative move needs a known start, so an unknown cursor gets an absolute one.
  const CursorMove move = cursorKnown_ ? cheapestMove(cursorRow_, cursorColumn_, row, column)
                                       : absoluteMove(row, column);
  out += move.bytes();
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenPainter::setVisible(bool visible, std::string& out) {
  if (visible == visible_) return;
  out += visible ? kShowCursor : kHideCursor;
  visible_ = visible;
}

void ScreenPainter::setStyle(console::CursorShape shape, std::string& out) {
  const int style = styleFor(shape);
  if (style == style_) return;
  out += "\x1b[";
  // One digit is enough only while the styles stay below 10.
  out += static_cast<char>('0' + style);
  out += " q";
  style_ = style;
}

std::string_view ScreenPainter::glyph(uint8_t byte) const {
  if (utf8_) return cp437::cp437Utf8(byte);
  return {&asciiStandIns()[byte], 1};
}

}  // namespace cdinsert::terminal
