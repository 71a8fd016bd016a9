/*
 * Offers the CUPS code through three functions with C linkage, whose names can be looked up
 * without C++ mangling. Each hands its arguments straight on.
 */
#include "cups_abi/module_entry.h"

#include <chrono>

#include "cups/cups_port.h"
#include "cups/cups_printers.h"
#include "os/kept_temporary.h"
#include "paper/paper_sizes.h"

using cdinsert::ports::CupsDocument;

// The port is made with new, so the caller owns it. Any `document` other than 1 means raw.
extern "C" cdinsert::ports::PortBase* cdinsertCupsMakePort(int document, const char* queue,
                                                           const char* renderer,
                                                           long long deadlineMs) {
  // The paper the user's locale names, as cdinsert-render would take it.
  return new cdinsert::cups::CupsPort(document == 1 ? CupsDocument::kPdf : CupsDocument::kRaw,
                                      queue, renderer, cdinsert::paper::localePaper(),
                                      std::chrono::milliseconds(deadlineMs));
}

// `table` is dereferenced at once, so it must not be null.
extern "C" void cdinsertCupsKeepNamesIn(cdinsert::os::KeptNames* table) {
  cdinsert::os::keepNamesIn(*table);
}

extern "C" int cdinsertCupsListPrinters(std::FILE* out, std::FILE* errors) {
  return cdinsert::cups::listCupsPrinters(out, errors);
}
