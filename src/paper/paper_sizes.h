#pragma once
#include <string_view>

namespace cdinsert::paper {

// The sheet sizes cdinsert knows, in one table for the virtual printer that
// draws on them and the print: port that asks a CUPS queue for them.
struct Paper {
  const char* name;      // as cdinsert-render --paper takes it
  const char* media;     // the IPP media keyword of the size
  double width, height;  // in points
  int formLines;         // the form length a printer is set to for it, in lines of 1/6 inch
};

// US Letter: 8.5 x 11 inches, an 11-inch form.
inline constexpr Paper kLetter{"Letter", "na_letter_8.5x11in", 612, 792, 66};
// A4: 210 x 297 mm, with the 70/6-inch form of printers set up for A4.
inline constexpr Paper kA4{"A4", "iso_a4_210x297mm", 210 / 25.4 * 72, 297 / 25.4 * 72, 70};

// A4 for a paper size of 210 x 297 mm, Letter for any other.
const Paper& paperOfSize(int widthMm, int heightMm);
// The paper of the LC_PAPER locale category as the environment names it
// (LC_ALL, LC_PAPER, LANG); the category's own when that locale is not
// there. The category is as it was afterwards; not for use beside threads
// that read the locale.
const Paper& localePaper();
// The paper of that name, in any letter case; null for none.
const Paper* paperNamed(std::string_view name);

}  // namespace cdinsert::paper
