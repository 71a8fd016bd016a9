#pragma once

namespace cdinsert::command_line {

// The exit status of a command-line run, for scripts. A run ended by a
// signal exits with 128 + its number.
inline constexpr int kPrintedStatus = 0;
inline constexpr int kInvalidStatus = 2;  // a usage error or an invalid insert text
inline constexpr int kPrinterFailedStatus = 3;
inline constexpr int kSignalStatusBase = 128;

}  // namespace cdinsert::command_line
