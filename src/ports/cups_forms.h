#pragma once
#include <chrono>

namespace cdinsert::ports {

// What the CUPS forms know before the CUPS module is loaded.

// What goes to the queue: the printer stream itself, or the virtual
// printer's PDF of it.
enum class CupsDocument { kRaw, kPdf };

// How long a job handed to CUPS may take before it counts as not taken
// (time-out), unless CDINSERT_CUPS_DEADLINE says otherwise: enough for the
// scheduler to start it, for a filter chain and a printer waking from sleep
// to print one page, and for a dot-matrix printer to take a few kilobytes;
// beyond that the printer is not answering.
inline constexpr std::chrono::milliseconds kCupsWatchDeadline{60'000};

}  // namespace cdinsert::ports
