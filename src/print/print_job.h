#pragma once
#include <string_view>

#include "print/cover_request.h"
#include "print/printer_channel.h"

namespace cdinsert {

// The print quality and emphasis, sent as soon as the line count is known.
void sendPrinterSetup(PrinterChannel& printer, std::string_view nlqAnswer);

// The whole insert, telling `watch` of each front-panel row. Its body rows
// print at the width bodyWidthFor gives.
void printCover(PrinterChannel& printer, PrintWatch& watch, const CoverRequest& request,
                int titleSpaces);

// The front card of `title` and `performer` (code page 437, as
// buildFrontRow takes them), on a page of its own: elite type and 1/8-inch
// spacing for the whole card, then pica and 1/6 inch again, as the tray
// card leaves the printer.
void printFrontCard(PrinterChannel& printer, std::string_view title, std::string_view performer);

}  // namespace cdinsert
