/*
 * Counts the inserts sent and, on a terminal, redraws one line with the count until end() closes
 * it.
 */
#include "command_line/progress_line.h"

#include <unistd.h>
#include <cstdio>

namespace cdinsert::command_line {

ProgressLine::ProgressLine(int fd, std::size_t total) : fd_(isatty(fd) ? fd : -1), total_(total) {}

void ProgressLine::insertSent() {
  // Before the terminal test, so that sent() is right when nothing is shown.
  ++sent_;
  if (fd_ < 0) return;
  // Two 20-digit numbers and the words come to 68 characters, so the text is not cut.
  char text[80];
  const int size =
      std::snprintf(text, sizeof text, "\rcdinsert: %zu of %zu inserts sent", sent_, total_);
  write(text, static_cast<std::size_t>(size));
  shown_ = true;
}

void ProgressLine::end() {
  if (!shown_) return;
  write("\n", 1);
  shown_ = false;
}

void ProgressLine::write(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, text, size);
    if (written <= 0) return;  // a progress line is never worth failing or waiting for
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace cdinsert::command_line
