#pragma once
#include <string_view>

namespace cdinsert {

// What the program's lines on standard error begin with.
inline constexpr std::string_view kReportPrefix = "cdinsert: ";

// Writes `line` and a line end to standard error; nothing for "" (a port
// with nothing to say after its job).
void reportLine(std::string_view line);

}  // namespace cdinsert
