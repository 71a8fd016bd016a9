#include "command_line/insert_job.h"

#include "print/print_job.h"

namespace cdinsert::command_line {

void printInserts(PrinterChannel& printer, PrintWatch& watch, InsertReading& inserts,
                  ProgressLine& progress) {
  std::optional<Insert> insert = inserts.next();
  // The printer keeps its quality and emphasis across pages: set once, as
  // the first insert asks (every insert of a run asks the same).
  if (insert) sendPrinterSetup(printer, insert->quality);
  for (; insert; insert = inserts.next()) {
    printCover(printer, watch, *insert);
    if (insert->front) printFrontCard(printer, *insert->front);
    progress.insertSent();
  }
  printer.printerEndJob();
}

}  // namespace cdinsert::command_line
