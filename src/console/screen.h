#pragma once
#include <array>
#include <cstdint>

namespace cdinsert::console {

// The cursor's shape as scan lines of the character cell (0 is the top line).
struct CursorShape {
  int startLine;
  int endLine;
  bool operator==(const CursorShape&) const = default;
};

// The shape the cursor has when the program starts: the terminal's own.
inline constexpr CursorShape kStartupCursorShape{6, 7};
// The thin underline the field editors ask for.
inline constexpr CursorShape kUnderlineCursorShape{7, 7};

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

// The 25 x 80 text screen: one code page 437 byte and one attribute a cell,
// and the cursor. Rows and columns are 1-based.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWindowRows = 24;  // the rows that scroll
  static constexpr uint8_t kAttribute = 7;

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  void put(int row, int column, uint8_t character) {
    cells_[row - 1][column - 1] = Cell{character, kAttribute};
  }
  void clear();
  // Rows 2 to 24 move up one row; row 24 is blanked; row 25 stays.
  void scrollWindow();

  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
  CursorShape cursorShape = kStartupCursorShape;

 private:
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
};

}  // namespace cdinsert::console
