#include "print/column_fill.h"

#include <algorithm>

namespace cdinsert {

ColumnFill fillTwoColumns(std::span<const std::vector<std::string>> entries,
                          std::size_t columnRows) {
  ColumnFill fill;
  TwoColumns columns;
  std::size_t column = 0;       // 0 left, 1 right, 2 on: what two columns cannot hold
  std::size_t earlierRows = 0;  // the rows of the columns before this one, each counted whole
  std::size_t rows = 0;         // the rows of this column taken
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::vector<std::string>& entry = entries[i];
    if (entry.size() > columnRows && !fill.tooTall) fill.tooTall = i;
    if (rows > 0 && rows + entry.size() > columnRows) {
      earlierRows += std::max(rows, columnRows);
      rows = 0;
      ++column;
    }
    rows += entry.size();
    std::vector<std::string>* into = column == 0 ? &columns.left : &columns.right;
    if (column < 2) into->insert(into->end(), entry.begin(), entry.end());
  }
  fill.rowsNeeded = earlierRows + rows;
  if (column < 2 && !fill.tooTall) fill.columns = std::move(columns);
  return fill;
}

}  // namespace cdinsert
