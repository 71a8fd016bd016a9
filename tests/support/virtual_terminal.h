#pragma once
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace cdinsert::test {

// The cursor as the terminal shows it. Rows and columns are 1-based; shape is
// libvterm's VTERM_PROP_CURSORSHAPE_* (1 block, 2 underline, 3 bar).
struct Cursor {
  int row = 1;
  int column = 1;
  bool visible = true;
  int shape = 1;
  bool blink = true;
  bool operator==(const Cursor&) const = default;
};

// The terminal a user would be looking at: libvterm, fed with the program's
// output, in UTF-8 mode unless told otherwise.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns, bool utf8 = true);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  // What the terminal answered to the program's queries since the last call.
  std::string takeReplies();
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Row `row` as UTF-8, trailing blanks trimmed.
  std::string row(int row) const;
  // `width` cells of row `row` from `column` on, as UTF-8, blanks kept.
  std::string text(int row, int column, int width) const;
  Cursor cursor() const;
  // The character in a cell; an empty cell is a space.
  char32_t at(int row, int column) const;
  // Rows pushed off the top: the terminal scrolled.
  int scrolledRows() const { return scrolledRows_; }
  // Every row, numbered, for failure messages.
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
  std::string replies_;
  friend struct VirtualTerminalCallbacks;
};

}  // namespace cdinsert::test
