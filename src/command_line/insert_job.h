#pragma once
#include "command_line/insert_list.h"
#include "command_line/progress_line.h"
#include "print/print_watch.h"
#include "print/printer_channel.h"

namespace cdinsert::command_line {

// Every insert in one job, in the same bytes as the dialogue sends for each:
// the set-up codes once, in the inserts' print quality (the printer keeps
// its quality and emphasis across pages), then each insert, which ends with
// its own form feed and so fills a page of its own, then its front card when
// it has one, on a page of its own too; the end of the job once, after the
// last. The job takes each insert of `inserts` as it goes (all checked good
// before), and `progress` hears of each whose last byte (its front card's,
// with one) the printer took. A printer failure raises its error, a break
// ends with ProgramEnd.
void printInserts(PrinterChannel& printer, PrintWatch& watch, InsertReading& inserts,
                  ProgressLine& progress);

}  // namespace cdinsert::command_line
