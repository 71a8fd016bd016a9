#pragma once
#include <chrono>
#include <cstdio>
#include <string>

#include "ports/cups_forms.h"
#include "ports/printer_ports.h"

namespace cdinsert::ports {

// The program's side of the CUPS module: it is loaded (RTLD_NOW, RTLD_LOCAL)
// on first use only, so that a run printing elsewhere never loads libcups
// and what it pulls in. It is looked for beside the program's own
// executable, then in the install folder; when it is in neither, the reason
// names both and how to get it (make, make install).

// A CUPS port on `queue` ("" the default destination), or, when the module
// cannot be loaded, no port and a line saying why.
PortChoice makeCupsPort(CupsDocument document, const std::string& queue,
                        const std::string& renderer, std::chrono::milliseconds deadline);

// `cdinsert --printers` through the module; when it cannot be loaded, one
// line on `errors` naming the reason, and 1.
int listPrintersThroughModule(std::FILE* out, std::FILE* errors);

}  // namespace cdinsert::ports
