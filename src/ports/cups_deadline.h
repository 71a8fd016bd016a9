#pragma once
#include <chrono>

namespace cdinsert::ports {

// What a CUPS form of the printer setting asks for, known without libcups:
// the program reads it before the CUPS module is loaded.

// What goes to the queue: the printer stream itself, or the virtual
// printer's PDF of it.
enum class CupsDocument { kRaw, kPdf };

// How long a job handed to CUPS may take before it counts as not taken
// (time-out): enough for the scheduler to start it, for a filter chain and a
// printer waking from sleep to print one page, and for a dot-matrix printer
// to take a few kilobytes; beyond that the printer is not answering.
inline constexpr std::chrono::milliseconds kCupsWatchDeadline{60'000};

// The watch deadline: `setting` (CDINSERT_CUPS_DEADLINE, in seconds) when it
// is a positive number, else kCupsWatchDeadline.
std::chrono::milliseconds cupsWatchDeadline(const char* setting);

}  // namespace cdinsert::ports
