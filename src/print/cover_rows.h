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
// The pitch: elite, 12 characters an inch, and back to pica, 10 an inch.
inline constexpr std::string_view kEliteOn = "\x1bM";
inline constexpr std::string_view kPicaOn = "\x1bP";
inline constexpr std::string_view kFormFeed = "\x0c";  // FF: the next page
// The line spacing: 1/8 inch (the frame's lines touch) and 1/6 inch.
inline constexpr std::string_view kEighthInchSpacing =
    "\x1b"
    "0";
inline constexpr std::string_view kSixthInchSpacing =
    "\x1b"
    "2";

// Every framed row fills 45 columns between its edges on paper.
inline constexpr int kFrameInterior = 45;

// The row builders: a title row, `titleSpaces` (titleSpacesFor) after the
// title, in large type up to 22 bytes; no spaces for a count of zero or
// below.
std::string buildTitleRow(std::string_view titleText, int titleSpaces);
// A body row: its text in `layout`; at normal width an empty row is the
// blank framed row; in two columns the text (both columns side by side, at
// most 54 bytes) is in elite type, padded to the frame's 54 elite cells.
std::string buildBodyRow(std::string_view text, Layout layout);

}  // namespace cdinsert
