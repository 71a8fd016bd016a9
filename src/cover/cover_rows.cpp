/*
 * Builds the rows of the cover as byte strings: the cut, fold and blank lines are made once at
 * start-up, the title and body rows on request, framed to kFrameInterior columns. A caller gets
 * the padding from titleSpacesFor first and passes it with the same title to buildTitleRow, since
 * both choose the letter size by the same length limit.
 */
#include "cover/cover_rows.h"

namespace cdinsert {

namespace {

std::string edgeLine(char left, char right, std::string_view mark) {
  return std::string(1, left) + std::string(kFrameInterior, '\xC4') + right + std::string(mark);
}

// Spaces for a count that may be zero or below (then none).
std::string spaces(int count) {
  return std::string(count > 0 ? count : 0, ' ');
}

// Double width ends before the padding, so trailingSpaces counts single columns.
std::string framedLargeType(std::string_view text, int trailingSpaces) {
  std::string row = kFrameBar;
  row += kDoubleWidthOn;
  row += text;
  row += kDoubleWidthOff;
  return row + spaces(trailingSpaces) + kFrameBar;
}

}  // namespace

const std::string topCutLine = edgeLine('\xDA', '\xBF', " - cut here");
const std::string foldLine = edgeLine('\xC3', '\xB4', " - fold here");
const std::string blankFramedRow = kFrameBar + std::string(kFrameInterior, ' ') + kFrameBar;
const std::string bottomCutLine = edgeLine('\xC0', '\xD9', " - cut here");

// A large letter takes two columns: 10 of them leave kFrameInterior - 20 spaces, while a title in
// normal letters gives up one column a letter. No value means the title is too long for either.
std::optional<int> titleSpacesFor(std::size_t length) {
  if (length <= kLongestLargeTitle) return kFrameInterior - 2 * static_cast<int>(length);
  if (length <= kLongestTitle) return kFrameInterior - static_cast<int>(length);
  return std::nullopt;
}

std::string buildTitleRow(std::string_view titleText, int titleSpaces) {
  if (titleText.size() <= kLongestLargeTitle) return framedLargeType(titleText, titleSpaces);
  return kFrameBar + std::string(titleText) + spaces(titleSpaces) + kFrameBar;
}

std::string buildBodyRow(const CoverRequest& request, int k) {
  const std::string_view text = request.coverLine(k).view();
  return framedLargeType(text, kFrameInterior - 2 * static_cast<int>(text.size()));
}

}  // namespace cdinsert
