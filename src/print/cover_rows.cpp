/*
 * Builds the tray card's rows as byte strings: the fixed edge, fold and blank lines once at
 * start-up, the title and body rows on demand. Padding is counted in printed columns, not in
 * string size, because the control codes inside a row take no width on paper.
 */
#include "print/cover_rows.h"

#include <algorithm>

namespace cdinsert {

namespace {

std::string edgeLine(char left, char right, std::string_view mark) {
  std::string line(1, left);
  line.append(kFrameInterior, '\xC4');
  line += right;
  line += mark;
  return line;
}

// A row between two frame bars: the text, then `trailingSpaces` spaces (none
// for a count of zero or below).
std::string framed(std::string_view text, int trailingSpaces) {
  std::string row(1, kFrameBar);
  row += text;
  row.append(static_cast<std::size_t>(trailingSpaces > 0 ? trailingSpaces : 0), ' ');
  row += kFrameBar;
  return row;
}

std::string framedLargeType(std::string_view text, int trailingSpaces) {
  std::string large(1, kDoubleWidthOn);
  large += text;
  // The spaces come after DC4 and so print at single width, one column each.
  large += kDoubleWidthOff;
  return framed(large, trailingSpaces);
}

}  // namespace

const std::string kTopCutLine = edgeLine('\xDA', '\xBF', " - cut here");
const std::string kFoldLine = edgeLine('\xC3', '\xB4', " - fold here");
const std::string kBlankFramedRow = framed("", kFrameInterior);
const std::string kBottomCutLine = edgeLine('\xC0', '\xD9', " - cut here");

std::string buildTitleRow(std::string_view titleText, int titleSpaces) {
  if (titleText.size() <= kLongestLargeTitle) return framedLargeType(titleText, titleSpaces);
  return framed(titleText, titleSpaces);
}

std::string buildBodyRow(std::string_view text, Layout layout) {
  const int length = static_cast<int>(text.size());
  if (layout == Layout::kTwoColumns) {
    std::string elite(kEliteOn);
    elite += text;
    // The min keeps the unsigned subtraction from wrapping on a longer text; a 26-byte row gets 28
    // spaces.
    elite.append(kTwoColumnBytes - std::min(text.size(), kTwoColumnBytes), ' ');
    elite += kPicaOn;
    return framed(elite, 0);
  }
  if (layout == Layout::kNormalWidth) return framed(text, kFrameInterior - length);
  // Each byte covers two columns: 10 bytes leave 45 - 20 = 25 spaces.
  return framedLargeType(text, kFrameInterior - 2 * length);
}

}  // namespace cdinsert
