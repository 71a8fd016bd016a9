#pragma once
#include <string_view>

#include "cover/cover_request.h"
#include "services/console.h"
#include "services/printer_channel.h"

namespace cdinsert {

// The print quality and emphasis, sent as soon as the line count is known.
void sendPrinterSetup(PrinterChannel& printer, std::string_view nlqAnswer);

// The whole insert, with one "." on the screen for each front-panel row.
void printCover(PrinterChannel& printer, Console& console, const CoverRequest& request,
                int titleSpaces);

}  // namespace cdinsert
