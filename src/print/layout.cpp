// The layout rule (see insert.h): which layout an insert takes, its body's
// rows, and the title's spaces.
#include <string>

#include "errors/refusal.h"
#include "os/message_text.h"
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
  throw errors::Refusal(os::counted(rows, "row") + " for " +
                        os::counted(insert.entries.size(), "track") + "; a card has " +
                        std::to_string(kBodyRows));
}

}  // namespace cdinsert
