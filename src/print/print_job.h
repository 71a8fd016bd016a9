#pragma once
#include "print/insert.h"
#include "print/printer_channel.h"

namespace cdinsert {

// The print quality and emphasis, sent once at the start of a job: the
// dialogue as soon as the line count is known, the command line before its
// first insert.
void sendPrinterSetup(PrinterChannel& printer, PrintQuality quality);

// The whole insert in the layout layOut gives it, telling `watch` of each
// front-panel row. An insert no layout holds is refused (errors::Refusal)
// before anything is sent.
void printCover(PrinterChannel& printer, PrintWatch& watch, const Insert& insert);

// The front card of `front`, on a page of its own: elite type and 1/8-inch
// spacing for the whole card, then pica and 1/6 inch again, as the tray
// card leaves the printer.
void printFrontCard(PrinterChannel& printer, const FrontText& front);

}  // namespace cdinsert
