#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace cdinsert::terminal {

// Turns the screen model into terminal output. It remembers what the terminal
// shows, so a paint sends only the cells that changed and the cursor moves,
// visibility and style that are needed. The model sits at the terminal's
// top-left; on a terminal of fewer rows the rows shown follow the cursor
// (rows 1 to 24 of a 24-row terminal until the cursor stands on row 25, then
// rows 2 to 25), and what does not fit is left out. A terminal of more rows
// shows the way out, dim, on the first row below the model.
class ScreenPainter {
 public:
  // `utf8`: the terminal takes UTF-8; otherwise it gets ASCII stand-ins.
  ScreenPainter(bool utf8, int rows, int columns);

  // The terminal has, or may have, a new size: the next paint clears it and
  // draws everything.
  void resize(int rows, int columns);
  // The terminal was given back and taken again: the next paint draws
  // everything and sets the cursor's visibility and style again.
  void terminalReset();
  // Appends to `out` what brings the terminal from what it shows to `screen`.
  void paint(const console::Screen& screen, std::string& out);
  // Whether the terminal's cursor stands in its first column, as far as is
  // known; before the first paint it is where the shell left it, at the
  // start of a line.
  bool cursorAtLineStart() const { return !painted_ || (cursorKnown_ && cursorColumn_ == 1); }

 private:
  void repaintAll(std::string& out);
  void showWayOut(std::string& out);
  int firstRowShown(const console::Screen& screen) const;
  void paintRow(const console::Screen& screen, int row, std::string& out);
  bool eraseRest(const console::Screen& screen, int row, int column, std::string& out);
  // Writing unchanged cells up to `column` is at times shorter than a move.
  bool rewriteGap(const console::Screen& screen, int row, int column, std::string& out);
  void putCell(const console::Screen& screen, int row, int column, std::string& out);
  void moveTo(int row, int column, std::string& out);
  void setVisible(bool visible, std::string& out);
  void setStyle(console::CursorShape shape, std::string& out);
  std::string_view glyph(uint8_t byte) const;
  // Rows here are the terminal's; the model row is `row + top_ - 1`.
  const console::Cell& cell(const console::Screen& screen, int row, int column) const {
    return screen.cell(row + top_ - 1, column);
  }
  uint8_t& shown(int row, int column) { return shown_[row - 1][column - 1]; }

  bool utf8_;
  int rows_ = 1;
  int columns_ = 1;
  bool full_ = true;
  bool painted_ = false;
  // The model row on the terminal's first row.
  int top_ = 1;
  // What the terminal's rows show in the model's columns; byte 0 is kept as a space.
  std::array<std::array<uint8_t, console::Screen::kColumns>, console::Screen::kRows> shown_{};
  // Where the terminal's cursor is; unknown after a write to the last column,
  // where terminals differ on a pending wrap.
  bool cursorKnown_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  // The cursor as the terminal had it at the start: visible, its own style.
  bool visible_ = true;
  int style_ = 0;
};

}  // namespace cdinsert::terminal
