#pragma once
#include <string>
#include <string_view>

#include "ports/cups_forms.h"

namespace cdinsert::cups {

// Which of cdinsert's CUPS routes print on a queue, judged by the queue's
// printer-make-and-model: the raw ESC/P stream (cups:) reaches the printer
// as sent on a raw queue, and a driver for an ESC/P printer (its model names
// Epson or ESC/P, in any letter case) passes raw jobs on to a printer that
// reads them; the PDF (print:) needs a driver, since a raw queue hands the
// PDF's bytes to the printer as they are.
struct QueueRoutes {
  bool raw = false;
  bool pdf = false;

  bool takes(ports::CupsDocument document) const {
    return document == ports::CupsDocument::kRaw ? raw : pdf;
  }
};

QueueRoutes routesFor(std::string_view makeAndModel);

// Why `queue` (described by `makeAndModel`) does not print what `document`
// sends, naming the route that does, e.g. "queue laser has a driver for
// Generic PostScript Printer, which would print the raw ESC/P stream as
// garbage: CDINSERT_PRINTER=print:laser prints on it".
std::string wrongRouteText(ports::CupsDocument document, const std::string& queue,
                           std::string_view makeAndModel);

}  // namespace cdinsert::cups
