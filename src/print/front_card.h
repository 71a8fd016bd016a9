#pragma once
#include <cstddef>
#include <string>

#include "print/insert.h"

namespace cdinsert {

// The front card of a jewel case, a square of 4.75 inches: the whole card in
// elite type at 1/8-inch spacing, so that its 58 columns (the two bars and
// 56 inside) and its 38 line feeds from the top line to the bottom one make
// the square exactly, and the bars touch from row to row. It is the
// insert's second layout, beside its tray card's.
inline constexpr std::size_t kFrontInterior = kLongestFrontText;
inline constexpr int kFrontRows = 37;          // the framed rows between the top and bottom lines
inline constexpr int kFrontTitleRow = 18;      // the disc's title
inline constexpr int kFrontPerformerRow = 20;  // its performer
extern const std::string kFrontTopLine;        // with its cut mark
extern const std::string kFrontBottomLine;     // with its cut mark

// The rows builder: framed row k (1 to kFrontRows) of the front card of
// `front` (an empty performer leaves its row blank): each text centred, the
// spaces it leaves split with the odd one on the right; the title in large
// type (two cells a byte) when it fits kLongestFrontLargeTitle, else at
// elite width.
std::string buildFrontRow(const FrontText& front, int k);

}  // namespace cdinsert
