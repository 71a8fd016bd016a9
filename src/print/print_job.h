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

}  // namespace cdinsert
