#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include "command_line/insert_text.h"
#include "print/print_watch.h"
#include "print/printer_channel.h"

namespace cdinsert::command_line {

// The next insert of a job, none after the last: the job takes each as it
// goes, so that they are never all held at once.
using NextInsert = std::function<std::optional<InsertText>()>;

// Every insert in one job, in the same bytes as the dialogue sends for each:
// the set-up codes once (the printer keeps its quality and emphasis across
// pages), then each insert, which ends with its own form feed and so fills
// a page of its own; the end of the job once, after the last. `sent` hears
// of each insert whose last byte the printer took. A printer failure raises
// its error, a break ends with ProgramEnd.
void printInserts(PrinterChannel& printer, PrintWatch& watch, const NextInsert& next, bool draft,
                  const std::function<void(std::size_t)>& sent);

}  // namespace cdinsert::command_line
