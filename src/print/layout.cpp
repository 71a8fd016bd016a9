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
    if (entryRowCount(entry, kLargeTypeBytes) > 1) return false;
  return true;
}

std::size_t normalWidthRows(const std::vector<BodyEntry>& entries) {
  std::size_t rows = 0;
  for (const BodyEntry& entry : entries) rows += entryRowCount(entry, kNormalWidthBytes);
  return rows;
}

std::vector<std::string> largeTypeRows(const std::vector<BodyEntry>& entries) {
  std::vector<std::string> rows;
  for (const BodyEntry& entry : entries) rows.push_back(entryRows(entry, kLargeTypeBytes).front());
  rows.resize(kBodyRows);
  return rows;
}

std::vector<std::string> normalWidthRowsOf(const std::vector<BodyEntry>& entries) {
  std::vector<std::string> rows;
  for (const BodyEntry& entry : entries)
    for (std::string& row : entryRows(entry, kNormalWidthBytes)) rows.push_back(std::move(row));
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

// The entries' rows at a column's width, each entry's a group the columns
// never split; an entry that heads the next (a set's disc row) joins its
// group. `lines[g]` is the line of the card's list that group g ends with
// (each entry but a heading, a track or a cover line, is one line).
struct ColumnGroups {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> lines;
};

ColumnGroups columnGroups(const std::vector<BodyEntry>& entries) {
  ColumnGroups groups;
  std::vector<std::string> heading;
  std::size_t lines = 0;
  for (const BodyEntry& entry : entries) {
    std::vector<std::string> rows = entryRows(entry, kColumnBytes);
    heading.insert(heading.end(), rows.begin(), rows.end());
    if (entry.keepWithNext) continue;
    groups.rows.push_back(std::move(heading));
    groups.lines.push_back(++lines);
    heading.clear();
  }
  if (!heading.empty()) {
    groups.rows.push_back(std::move(heading));
    groups.lines.push_back(lines);
  }
  return groups;
}

// The third layout, or its refusal: what two columns cannot hold.
std::vector<std::string> twoColumnRows(const Insert& insert) {
  const ColumnGroups groups = columnGroups(insert.entries);
  const ColumnFill fill = fillTwoColumns(groups.rows, kBodyRows);
  if (fill.columns) return twoColumnRowsOf(*fill.columns);
  // Each entry is one line of the card's list, named as what it is.
  const std::string entry = insert.entryKind == EntryKind::kTrack ? "track" : "line";
  if (fill.tooTall)
    throw errors::Refusal(entry + " " + std::to_string(groups.lines[*fill.tooTall]) + ": " +
                          os::counted(groups.rows[*fill.tooTall].size(), "row") +
                          "; a column holds " + std::to_string(kBodyRows));
  throw errors::Refusal(os::counted(fill.rowsNeeded, "row") + " for " +
                        os::counted(groups.lines.empty() ? 0 : groups.lines.back(), entry) +
                        "; a card holds " + std::to_string(kTwoColumnRows));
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
