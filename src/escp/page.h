#pragma once
#include <cstdint>
#include <vector>

namespace cdinsert::escp {

// Vertical distances are counted in 1/360 inch, a unit that holds the 1/8 and
// 1/6 inch line spacings and the 1/72 inch pin pitch of a 9-pin head exactly.
inline constexpr int kUnitsPerInch = 360;
inline constexpr int kEighthInch = kUnitsPerInch / 8;
inline constexpr int kSixthInch = kUnitsPerInch / 6;

// Horizontal places are counted in dots of 1/120 inch, the dot columns of a
// 9-pin head in draft: a pica character (10 an inch) is 12 dots wide, an
// elite one (12 an inch) 10. A line is 8 inches, the printable width of a
// narrow-carriage printer: 80 pica characters or 96 elite ones.
inline constexpr int kDotsPerInch = 120;
inline constexpr int kPicaWidth = kDotsPerInch / 10;
inline constexpr int kEliteWidth = kDotsPerInch / 12;
inline constexpr int kLineWidth = 8 * kDotsPerInch;
// The most characters a line holds, at the narrowest pitch.
inline constexpr int kMostCellsPerLine = kLineWidth / kEliteWidth;

// One character that puts ink on the paper.
struct PrintedChar {
  uint8_t code = 0;  // code page 437
  // Its place among the characters of its line as they stand: the cells
  // before it since the carriage returned, a double-width character taking
  // two, whatever their pitch. On a line all in pica it is the column.
  int column = 0;
  int x = 0;  // its left edge, in dots from the left edge of the printable area
  int y = 0;  // top of its print line, in units from the top edge of the sheet
  // How far the paper moved when its line ended: the line spacing of the line
  // feed, or 0 when the line was never fed (ejected, or the stream ended).
  int lineFeed = 0;
  bool doubleWidth = false;  // takes two cells
  bool elite = false;        // 12 characters an inch, else pica's 10
  bool doubleStrike = false;
  bool nearLetterQuality = false;

  bool operator==(const PrintedChar&) const = default;
};

// How far the character reaches across the line, in dots.
inline int widthOf(const PrintedChar& c) {
  return (c.elite ? kEliteWidth : kPicaWidth) * (c.doubleWidth ? 2 : 1);
}

// One sheet: its characters in the order they were printed. Blanks move the
// head but leave no ink, so they are not listed.
struct Page {
  std::vector<PrintedChar> chars;
};

}  // namespace cdinsert::escp
