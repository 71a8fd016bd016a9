#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert {

// The front card of a jewel case, a square of 4.75 inches: the whole card in
// elite type at 1/8-inch spacing, so that its 58 columns (the two bars and
// 56 inside) and its 38 line feeds from the top line to the bottom one make
// the square exactly, and the bars touch from row to row. The texts are in
// code page 437.
inline constexpr std::size_t kFrontInterior = 56;
inline constexpr int kFrontRows = 37;          // the framed rows between the top and bottom lines
inline constexpr int kFrontTitleRow = 18;      // the disc's title
inline constexpr int kFrontPerformerRow = 20;  // its performer
// The longest title printed in large type (two cells a byte), and the
// longest text printed at all, at elite width.
inline constexpr std::size_t kLongestFrontLargeTitle = kFrontInterior / 2;
inline constexpr std::size_t kLongestFrontText = kFrontInterior;

extern const std::string kFrontTopLine;     // with its cut mark
extern const std::string kFrontBottomLine;  // with its cut mark

// Framed row k (1 to kFrontRows) of the card of `title` and `performer` (at
// most kLongestFrontText bytes each; an empty performer leaves its row
// blank): each text centred, the spaces it leaves split with the odd one on
// the right; the title in large type when it fits kLongestFrontLargeTitle.
std::string buildFrontRow(std::string_view title, std::string_view performer, int k);

}  // namespace cdinsert
