#pragma once

namespace cdinsert {

// The program's exit statuses, for scripts; each is declared here only.
inline constexpr int kPrintedStatus =
    0;  // also: the dialogue ran, or the listing or text was written
// The dialogue has no terminal, or the output of --help, --version or
// --printers cannot be written.
inline constexpr int kFailedStatus = 1;
// A usage error, an invalid insert text or printer setting: nothing printed.
inline constexpr int kInvalidStatus = 2;
inline constexpr int kPrinterFailedStatus = 3;
inline constexpr int kInternalErrorStatus = 70;  // e.g. memory ran out
// A run ended by a signal exits with this and the signal's number.
inline constexpr int kSignalStatusBase = 128;

}  // namespace cdinsert
