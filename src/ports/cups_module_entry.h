#pragma once
#include <chrono>
#include <cstdio>

#include "os/kept_temporary.h"
#include "ports/port_base.h"

// The entry points of the CUPS module (cdinsert-cups.so), which holds
// the code that needs libcups. The program looks them up by these names
// once it has loaded the module, which stays loaded to the end.

extern "C" {

// A new CUPS port (document: 0 the raw stream, 1 the PDF) on `queue` ("" the
// default destination); the caller owns it. Never null.
cdinsert::ports::PortBase* cdinsertCupsMakePort(int document, const char* queue,
                                                const char* renderer, long long deadlineMs);

// `cdinsert --printers`, as listCupsPrinters.
int cdinsertCupsListPrinters(std::FILE* out, std::FILE* errors);

// From now on the module keeps the names of its temporaries in `table`, the
// program's, where the program's fatal-signal handlers remove them. Called
// once, before any other entry point.
void cdinsertCupsKeepNamesIn(cdinsert::os::KeptNames* table);
}

namespace cdinsert::ports {

// What goes to the queue: the printer stream itself, or the virtual
// printer's PDF of it.
enum class CupsDocument { kRaw, kPdf };

// How long a job handed to CUPS may take before it counts as not taken
// (time-out), unless CDINSERT_CUPS_DEADLINE says otherwise: enough for the
// scheduler to start it, for a filter chain and a printer waking from sleep
// to print one page, and for a dot-matrix printer to take a few kilobytes;
// beyond that the printer is not answering.
inline constexpr std::chrono::milliseconds kCupsWatchDeadline{60'000};

inline constexpr const char* kCupsModuleName = "cdinsert-cups.so";
inline constexpr const char* kCupsMakePortSymbol = "cdinsertCupsMakePort";
inline constexpr const char* kCupsListPrintersSymbol = "cdinsertCupsListPrinters";
inline constexpr const char* kCupsKeepNamesSymbol = "cdinsertCupsKeepNamesIn";

using CupsMakePortEntry = decltype(&cdinsertCupsMakePort);
using CupsListPrintersEntry = decltype(&cdinsertCupsListPrinters);
using CupsKeepNamesEntry = decltype(&cdinsertCupsKeepNamesIn);

}  // namespace cdinsert::ports
