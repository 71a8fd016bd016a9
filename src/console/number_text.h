#pragma once
#include <string_view>

namespace cdinsert::console {

// Reads a number from the start of `text`, stopping at the first byte that
// cannot continue it: &H, &O (&Q, or & and a digit) and &B numbers as signed
// 16-bit values, otherwise a decimal number with an optional E or D exponent.
// Whatever cannot be read as a number gives 0.
long double parseNumberText(std::string_view text);

// The first field of a typed line as text: after leading spaces, either the
// text between double quotes (the closing one may be missing) or the text up
// to the first comma.
std::string_view firstField(std::string_view line);

// The line with its leading spaces skipped.
std::string_view skipSpaces(std::string_view line);

}  // namespace cdinsert::console
