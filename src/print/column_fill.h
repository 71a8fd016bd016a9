#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cdinsert {

// The body rows of a card in two columns, top to bottom.
struct TwoColumns {
  std::vector<std::string> left;
  std::vector<std::string> right;
};

// How a card's entries fill two columns, or why they do not.
struct ColumnFill {
  std::optional<TwoColumns> columns;  // nothing when two columns do not hold the entries
  // The rows the entries take, counting the rows left empty at the foot of
  // a column whose next entry did not fit there: at most twice a column's
  // rows when they fit.
  std::size_t rowsNeeded = 0;
  // The first entry (from 0) with more rows than a column holds, if any.
  std::optional<std::size_t> tooTall;
};

// Lays out `entries` (each a line or a track with its other rows, such as
// the continuations of a wrapped text or a disc's heading, in order) in the
// left column's `columnRows` rows, then the right column's: an entry that
// does not fit what is left of the left column starts the right one, so
// that an entry's rows are never split between the columns. Time is linear
// in the number of rows.
ColumnFill fillTwoColumns(std::span<const std::vector<std::string>> entries,
                          std::size_t columnRows);

}  // namespace cdinsert
