#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace cdinsert::terminal {

// The bytes of one cursor movement, short enough to live on the stack.
class CursorMove {
 public:
  std::string_view bytes() const { return {bytes_.data(), size_}; }
  std::size_t size() const { return size_; }

  void add(char byte) {
    if (size_ < bytes_.size()) bytes_[size_++] = byte;
  }
  void add(std::string_view text);
  void addNumber(int value);
  // A control sequence: ESC [, the count unless it is 1, the final byte.
  void addSequence(int count, char final);

 private:
  std::array<char, 32> bytes_{};
  uint8_t size_ = 0;
};

// Rows and columns are 1-based and lie within the terminal.
// The absolute move, which works from anywhere.
CursorMove absoluteMove(int row, int column);
// The fewest bytes that take the cursor from where it is to (row, column),
// absolute or relative; never a line feed, which could scroll.
CursorMove cheapestMove(int fromRow, int fromColumn, int row, int column);

}  // namespace cdinsert::terminal
