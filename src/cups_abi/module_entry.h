#pragma once
#include <cstdio>

// The entry points of the CUPS module (cdinsert-cups.so), which holds the
// code that needs libcups: the module (src/cups/) defines them, and the
// program's loader (src/ports/cups_module.cpp) looks them up by these names
// once it has loaded the module, which stays loaded to the end. Both sides
// include this; it includes neither.

namespace cdinsert::os {
struct KeptNames;
}
namespace cdinsert::ports {
class PortBase;
}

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

namespace cdinsert::cups_abi {

inline constexpr const char* kModuleName = "cdinsert-cups.so";
inline constexpr const char* kMakePortSymbol = "cdinsertCupsMakePort";
inline constexpr const char* kListPrintersSymbol = "cdinsertCupsListPrinters";
inline constexpr const char* kKeepNamesSymbol = "cdinsertCupsKeepNamesIn";

using MakePortEntry = decltype(&cdinsertCupsMakePort);
using ListPrintersEntry = decltype(&cdinsertCupsListPrinters);
using KeepNamesEntry = decltype(&cdinsertCupsKeepNamesIn);

}  // namespace cdinsert::cups_abi
