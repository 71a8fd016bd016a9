#pragma once
#include <cstddef>

namespace cdinsert::command_line {

// One line on standard error that counts the inserts of a long job as they
// are sent, rewritten in place; nothing at all when standard error is not a
// terminal.
class ProgressLine {
 public:
  ProgressLine(int fd, std::size_t total);
  void sent(std::size_t count);
  // Ends the line, so that what follows starts on a line of its own.
  void end();

 private:
  void write(const char* text, std::size_t size);

  int fd_;
  std::size_t total_;
  bool shown_ = false;
};

}  // namespace cdinsert::command_line
