/*
 * Builds the front card's rows by centring text between two bars, with its width passed apart from
 * it because control codes add bytes but no cells.
 */
#include "print/front_card.h"

#include <algorithm>

#include "print/cover_rows.h"

namespace cdinsert {

namespace {

std::string frontEdgeLine(char left, char right) {
  std::string line(1, left);
  line.append(kFrontInterior, '\xC4');
  line += right;
  line += " - cut here";
  return line;
}

// `text` between the bars, taking `cells` of the card's width, centred.
std::string centred(std::string_view text, std::size_t cells) {
  // The min keeps this from wrapping below zero when the text is wider than the card. For 5 cells,
  // 51 are left: 25 spaces before the text and 26 after.
  const std::size_t room = kFrontInterior - std::min(cells, kFrontInterior);
  std::string row(1, kFrameBar);
  row.append(room / 2, ' ');
  row += text;
  row.append(room - room / 2, ' ');
  row += kFrameBar;
  return row;
}

std::string titleRow(std::string_view title) {
  if (title.size() > kLongestFrontLargeTitle) return centred(title, title.size());
  std::string large(1, kDoubleWidthOn);
  large += title;
  large += kDoubleWidthOff;
  // Large type takes two cells a byte, so a 28-byte title fills all 56 and gets no spaces.
  return centred(large, 2 * title.size());
}

}  // namespace

const std::string kFrontTopLine = frontEdgeLine('\xDA', '\xBF');
const std::string kFrontBottomLine = frontEdgeLine('\xC0', '\xD9');

std::string buildFrontRow(const FrontText& front, int k) {
  if (k == kFrontTitleRow) return titleRow(front.title);
  if (k == kFrontPerformerRow) return centred(front.performer, front.performer.size());
  return centred("", 0);
}

}  // namespace cdinsert
