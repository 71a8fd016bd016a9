// The wrap of an entry's text into rows (see insert.h).
#include <optional>

#include "print/insert.h"

namespace cdinsert {

namespace {

constexpr std::string_view kContinued = "   ";

// The rows of one text, taken one at a time. Each row looks at no more than
// its own width of the text, so the whole wrap is linear in the text.
class RowBreaker {
 public:
  // `firstRoom` is what the first row leaves the text.
  RowBreaker(std::string_view text, std::size_t width, std::size_t firstRoom)
      : rest_(text), firstRoom_(firstRoom), continuedRoom_(width - kContinued.size()) {}

  // The next row's part of the text (its indent not included), or nothing
  // after the last row.
  std::optional<std::string_view> next() {
    if (done_) return std::nullopt;
    const std::size_t room = rows_++ == 0 ? firstRoom_ : continuedRoom_;
    if (rest_.size() <= room) {
      done_ = true;
      return rest_;
    }
    const std::size_t space = rest_.rfind(' ', room);
    const bool breaks = space != rest_.npos && space > 0 && nextWordFits(space + 1);
    const std::string_view row = rest_.substr(0, breaks ? space : room);
    rest_.remove_prefix(breaks ? space + 1 : room);
    done_ = rest_.empty();
    return row;
  }

 private:
  // Whether the word at `start` fits a continued row; a word too long for
  // any row is cut at this row's end rather than moved on, where it would be
  // cut all the same.
  bool nextWordFits(std::size_t start) const {
    const std::string_view after = rest_.substr(start);
    return after.size() <= continuedRoom_ ||
           after.substr(0, continuedRoom_ + 1).find(' ') != std::string_view::npos;
  }

  std::string_view rest_;
  std::size_t firstRoom_;
  std::size_t continuedRoom_;
  std::size_t rows_ = 0;
  bool done_ = false;
};

std::vector<std::string> wrapped(std::string_view text, std::size_t width, std::size_t firstRoom) {
  std::vector<std::string> rows;
  RowBreaker breaker(text, width, firstRoom);
  while (const std::optional<std::string_view> row = breaker.next())
    rows.push_back((rows.empty() ? "" : std::string(kContinued)) + std::string(*row));
  return rows;
}

std::size_t wrappedCount(std::string_view text, std::size_t width, std::size_t firstRoom) {
  std::size_t rows = 0;
  RowBreaker breaker(text, width, firstRoom);
  while (breaker.next()) ++rows;
  return rows;
}

// What the first row leaves an entry's text: all of it, or what its time
// and the space before it do not take.
std::size_t firstRoom(const BodyEntry& entry, std::size_t width) {
  return entry.time.empty() ? width : width - entry.time.size() - 1;
}

}  // namespace

std::vector<std::string> wrapEntry(std::string_view text, std::size_t width) {
  return wrapped(text, width, width);
}

std::size_t wrappedRowCount(std::string_view text, std::size_t width) {
  return wrappedCount(text, width, width);
}

std::vector<std::string> entryRows(const BodyEntry& entry, std::size_t width) {
  std::vector<std::string> rows = wrapped(entry.text, width, firstRoom(entry, width));
  if (!entry.time.empty()) {
    rows.front().resize(width - entry.time.size(), ' ');
    rows.front() += entry.time;
  }
  return rows;
}

std::size_t entryRowCount(const BodyEntry& entry, std::size_t width) {
  return wrappedCount(entry.text, width, firstRoom(entry, width));
}

}  // namespace cdinsert
