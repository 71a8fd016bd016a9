/*
 * Cuts lines off the front of a shrinking view and trims blanks; no text is copied, so the results
 * point into the caller's text.
 */
#include "tracks/text_lines.h"

namespace cdinsert::tracks {

bool TextLines::next(std::string_view& line) {
  if (text_.empty()) return false;
  const std::size_t end = text_.find_first_of("\r\n");
  ++number_;
  if (end == text_.npos) {
    line = text_;
    text_ = {};
    return true;
  }
  line = text_.substr(0, end);
  // Taken as one line end: "a\r\nb" loses three bytes, where losing two would give an empty line
  // before "b".
  const bool crLf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
  text_.remove_prefix(end + (crLf ? 2 : 1));
  return true;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace cdinsert::tracks
