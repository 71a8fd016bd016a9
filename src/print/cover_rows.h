#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "print/cover_request.h"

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
// The longest title printed in large type, and the longest printed at all.
inline constexpr std::size_t kLongestLargeTitle = 22;
inline constexpr std::size_t kLongestTitle = 44;
// The longest cover line in large type (the dialogue's editors keep to
// it), and the longest printed at all, at normal width.
inline constexpr std::size_t kLongestCoverLine = 22;
inline constexpr std::size_t kLongestNormalWidthLine = 44;
// Two columns of elite type: the frame's inside is 54 elite columns, two
// columns of 26 with two spaces between, each column 29 rows high.
inline constexpr std::size_t kColumnWidth = 26;
inline constexpr std::size_t kColumnGap = 2;
inline constexpr std::size_t kColumnRows = CoverRequest::kBodyRows;
inline constexpr std::size_t kTwoColumnRows = 2 * kColumnRows;

// How the body rows of one insert print: all in large type, or all at
// normal width, so that a list keeps one look.
enum class BodyWidth { kLargeType, kNormalWidth };

// The width rule: the spaces after a title of `length` bytes inside the
// frame, or nothing for a title too long to print.
std::optional<int> titleSpacesFor(std::size_t length);

// The width rule for the body: normal width when any cover line is longer
// than large type allows, large type otherwise.
BodyWidth bodyWidthFor(const CoverRequest& request);

std::string buildTitleRow(std::string_view titleText, int titleSpaces);
// Body row k (1 to 29): element k of the cover lines at `width`; at normal
// width an empty element is the blank framed row.
std::string buildBodyRow(const CoverRequest& request, int k, BodyWidth width);

}  // namespace cdinsert
