#pragma once
#include <cstddef>

namespace cdinsert::command_line {

// The count of the inserts of a job sent so far, and one line on standard
// error that shows it as they are sent, rewritten in place; no line at all
// when `fd` is not a terminal.
class ProgressLine {
 public:
  ProgressLine(int fd, std::size_t total);
  // One more insert's last byte was taken by the printer.
  void insertSent();
  std::size_t sent() const { return sent_; }
  // Ends the line, so that what follows starts on a line of its own.
  void end();

 private:
  void write(const char* text, std::size_t size);

  int fd_;
  std::size_t total_;
  std::size_t sent_ = 0;
  bool shown_ = false;
};

}  // namespace cdinsert::command_line
