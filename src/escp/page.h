#pragma once
#include <cstdint>
#include <vector>

namespace cdinsert::escp {

// Vertical distances are counted in 1/360 inch, a unit that holds the 1/8 and
// 1/6 inch line spacings and the 1/72 inch pin pitch of a 9-pin head exactly.
inline constexpr int kUnitsPerInch = 360;
inline constexpr int kEighthInch = kUnitsPerInch / 8;
inline constexpr int kSixthInch = kUnitsPerInch / 6;

// Characters stand on a grid of 1/10 inch columns (pica, 10 characters per
// inch); a line holds 80 of them, the printable width of a narrow-carriage
// 9-pin printer.
inline constexpr int kColumnsPerInch = 10;
inline constexpr int kColumnsPerLine = 80;

// One character that puts ink on the paper.
struct PrintedChar {
  uint8_t code = 0;  // code page 437
  int column = 0;    // 0 to 79, counted from the left edge of the printable area
  int y = 0;         // top of its print line, in units from the top edge of the sheet
  // How far the paper moved when its line ended: the line spacing of the line
  // feed, or 0 when the line was never fed (ejected, or the stream ended).
  int lineFeed = 0;
  bool doubleWidth = false;  // takes two columns
  bool doubleStrike = false;
  bool nearLetterQuality = false;

  bool operator==(const PrintedChar&) const = default;
};

// One sheet: its characters in the order they were printed. Blanks move the
// head but leave no ink, so they are not listed.
struct Page {
  std::vector<PrintedChar> chars;
};

}  // namespace cdinsert::escp
