#pragma once
#include <cstddef>
#include <string_view>

namespace cdinsert::tracks {

// The lines of a text one at a time, without their line ends, which may be
// LF, CR LF or CR alone; the last line needs none. An empty text has no
// lines. The text must outlive the reader.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // The next line into `line`; false after the last.
  bool next(std::string_view& line);
  // The number of the line `next` gave last, counting from 1.
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t number_ = 0;
};

// `text` without the spaces and tabs at either end.
std::string_view trimmed(std::string_view text);

}  // namespace cdinsert::tracks
