// The layout rule (see insert.h): which layout an insert takes, its body's
// rows, and the title's spaces.
#include <string>

#include "errors/refusal.h"
#include "os/message_text.h"
#include "print/column_fill.h"
#include "print/cover_rows.h"
#include "print/insert.h"

namespace cdinsert {

namespace {

bool holdsInLargeType(const std::vector<BodyEntry>& entries) {
  if (entries.size() > kBodyRows) return false;
  for (const BodyEntry& entry : entries)
    if (entry.text.size() > kLargeTypeBytes) return false;
  return true;
}

std::size_t normalWidthRows(const std::vector<BodyEntry>& entries) {
  std::size_t rows = 0;
  for (const BodyEntry& entry : entries) rows += wrappedRowCount(entry.text, kNormalWidthBytes);
  return rows;
}

std::vector<std::string> largeTypeRows(const std::vector<BodyEntry>& entries) {
  std::vector<std::string> rows;
  for (const BodyEntry& entry : entries) rows.push_back(entry.text);
  rows.resize(kBodyRows);
  return rows;
}

std::vector<std::string> normalWidthRowsOf(const std::vector<BodyEntry>& entries) {
  std::vector<std::string> rows;
  for (const BodyEntry& entry : entries)
    for (std::string& row : wrapEntry(entry.text, kNormalWidthBytes))
      rows.push_back(std::move(row));
  rows.resize(kBodyRows);
  return rows;
}

// Two columns: a row of each side by side, the left padded to its width.
std::vector<std::string> twoColumnRowsOf(const TwoColumns& columns) {
  std::vector<std::string> rows;
  for (std::size_t k = 0; k < kBodyRows; ++k) {
    std::string row = k < columns.left.size() ? columns.left[k] : "";
    if (k >= columns.right.size()) {
      rows.push_back(std::move(row));
      continue;
    }
    row.resize(kColumnBytes + kColumnGap, ' ');
    rows.push_back(row + columns.right[k]);
  }
  return rows;
}

// The third layout, or its refusal: what two columns cannot hold.
std::vector<std::string> twoColumnRows(const Insert& insert) {
  std::vector<std::vector<std::string>> wrapped;
  for (const BodyEntry& entry : insert.entries)
    wrapped.push_back(wrapEntry(entry.text, kColumnBytes));
  const ColumnFill fill = fillTwoColumns(wrapped, kBodyRows);
  if (fill.columns) return twoColumnRowsOf(*fill.columns);
  // Each entry is one line of the card's list, named as what it is.
  const std::string entry = insert.entryKind == EntryKind::kTrack ? "track" : "line";
  if (fill.tooTall)
    throw errors::Refusal(entry + " " + std::to_string(*fill.tooTall + 1) + ": " +
                          os::counted(wrapped[*fill.tooTall].size(), "row") + "; a column holds " +
                          std::to_string(kBodyRows));
  throw errors::Refusal(os::counted(fill.rowsNeeded, "row") + " for " +
                        os::counted(insert.entries.size(), entry) + "; a card holds " +
                        std::to_string(kTwoColumnRows));
}

}  // namespace

std::optional<int> titleSpacesFor(std::size_t length) {
  if (length <= kLongestLargeTitle) return kFrameInterior - 2 * static_cast<int>(length);
  if (length <= kLongestTitle) return kFrameInterior - static_cast<int>(length);
  return std::nullopt;
}

InsertLayout layOut(const Insert& insert) {
  const std::optional<int> titleSpaces = titleSpacesFor(insert.title.size());
  if (!titleSpaces)
    throw errors::Refusal("the title: " + os::counted(insert.title.size(), "byte") + ", " +
                          std::to_string(kLongestTitle) + " at most");
  if (holdsInLargeType(insert.entries))
    return {*titleSpaces, Layout::kLargeType, largeTypeRows(insert.entries)};
  const std::size_t rows = normalWidthRows(insert.entries);
  if (rows <= kBodyRows)
    return {*titleSpaces, Layout::kNormalWidth, normalWidthRowsOf(insert.entries)};
  return {*titleSpaces, Layout::kTwoColumns, twoColumnRows(insert)};
}

}  // namespace cdinsert
