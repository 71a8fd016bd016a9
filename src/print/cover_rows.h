#pragma once
#include <string>
#include <string_view>

#include "print/insert.h"

namespace cdinsert {

// The frame of the insert, in code page 437 box drawing, with the cut and
// fold marks to the right of the box.
inline constexpr char kFrameBar = '\xB3';
extern const std::string kTopCutLine;
extern const std::string kFoldLine;
extern const std::string kBlankFramedRow;
extern const std::string kBottomCutLine;

inline constexpr char kDoubleWidthOn = 0x0E;   // SO: double width for one line
inline constexpr char kDoubleWidthOff = 0x14;  // DC4

// Every framed row fills 45 columns between its edges on paper.
inline constexpr int kFrameInterior = 45;

// The row builders: a title row, `titleSpaces` (titleSpacesFor) after the
// title, in large type up to 22 bytes; no spaces for a count of zero or
// below.
std::string buildTitleRow(std::string_view titleText, int titleSpaces);
// A body row: its text in `layout`; at normal width an empty row is the
// blank framed row.
std::string buildBodyRow(std::string_view text, Layout layout);

}  // namespace cdinsert
