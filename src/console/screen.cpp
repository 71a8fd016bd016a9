/*
 * Blanks the cell model and homes its cursor, or scrolls its window.
 */
#include "console/screen.h"

namespace cdinsert::console {

void Screen::clear() {
  for (auto& row : cells_) row.fill(Cell{});
  cursorRow = 1;
  cursorColumn = 1;
}

void Screen::scrollWindow() {
  // Going from the top down copies each row before it is overwritten.
  for (int row = 1; row < kWindowRows; ++row) cells_[row - 1] = cells_[row];
  cells_[kWindowRows - 1].fill(Cell{});
}

}  // namespace cdinsert::console
