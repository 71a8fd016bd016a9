#pragma once
#include "escp/interpreter.h"

namespace cdinsert::render {

// A sheet size, in points, and the form length the printer counts on it.
struct Paper {
  const char* name;
  double width, height;
  int formLength;  // in escp units
};

// US Letter: 8.5 x 11 inches, an 11-inch form.
inline constexpr Paper kLetter{"Letter", 612, 792, 11 * escp::kUnitsPerInch};
// A4: 210 x 297 mm, with the 70/6-inch form of printers set up for A4.
inline constexpr Paper kA4{"A4", 210 / 25.4 * 72, 297 / 25.4 * 72, 70 * escp::kSixthInch};

// The first character of a sheet stands 1/2 inch below its top edge and 1/4
// inch from its left edge: the 80 columns of 1/10 inch fit across both sizes.
inline constexpr int kTopMargin = escp::kUnitsPerInch / 2;
inline constexpr double kLeftMargin = 72.0 / 4;

// A4 for a paper size of 210 x 297 mm, Letter for any other.
const Paper& paperOfSize(int widthMm, int heightMm);
// The paper of the LC_PAPER locale category, once setlocale has set it.
const Paper& localePaper();

escp::PaperFeed paperFeed(const Paper& paper);

}  // namespace cdinsert::render
