#pragma once
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace cdinsert::platform::test {

// A terminal emulated by libvterm, to see what output makes a terminal show.
// Rows and columns are 1-based.
class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns, bool utf8);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  // The character in a cell; an empty cell is a space.
  char32_t at(int row, int column) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return visible_; }
  // libvterm's VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline.
  int cursorShape() const { return shape_; }
  bool cursorBlinks() const { return blink_; }
  // Rows pushed off the top: the terminal scrolled.
  int scrolledRows() const { return scrolledRows_; }
  // The whole screen as UTF-8, for failure messages.
  std::string dump() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool visible_ = true;
  int shape_ = 1;
  bool blink_ = true;
  int scrolledRows_ = 0;
  friend struct EmulatedTerminalCallbacks;
};

}  // namespace cdinsert::platform::test
