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

// Every framed row fills 45 columns between its edges on paper.
inline constexpr int kFrameInterior = 45;
// The longest title printed in large type, and the longest printed at all.
inline constexpr std::size_t kLongestLargeTitle = 22;
inline constexpr std::size_t kLongestTitle = 44;
// The longest cover line, always in large type.
inline constexpr std::size_t kLongestCoverLine = 22;

// The width rule: the spaces after a title of `length` bytes inside the
// frame, or nothing for a title too long to print.
std::optional<int> titleSpacesFor(std::size_t length);

std::string buildTitleRow(std::string_view titleText, int titleSpaces);
// Body row k (1 to 29): element k of the cover lines, always in large type.
std::string buildBodyRow(const CoverRequest& request, int k);

}  // namespace cdinsert
