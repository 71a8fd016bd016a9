/*
 * Offers the CUPS port and the printer list under C linkage, so that both can be looked up by
 * unmangled names.
 */
#include "platform/ports/cups_module_entry.h"

#include <chrono>

#include "platform/ports/cups_port.h"
#include "platform/ports/cups_printers.h"

using cdinsert::platform::CupsDocument;

extern "C" cdinsert::platform::SystemPrinterPort* cdinsertCupsMakePort(int document,
                                                                       const char* queue,
                                                                       const char* renderer,
                                                                       long long deadlineMs) {
  // The port comes from new and is handed over as a bare pointer, so the caller owns it. Any
  // document value but 1 means raw.
  return new cdinsert::platform::CupsPort(document == 1 ? CupsDocument::kPdf : CupsDocument::kRaw,
                                          queue, renderer, std::chrono::milliseconds(deadlineMs));
}

extern "C" int cdinsertCupsListPrinters(std::FILE* out, std::FILE* errors) {
  return cdinsert::platform::listCupsPrinters(out, errors);
}
