#include "command_line/insert_job.h"

#include "print/cover_request.h"
#include "print/cover_rows.h"
#include "print/print_job.h"

namespace cdinsert::command_line {

namespace {

// The request the dialogue would hold after the same answers.
CoverRequest requestFor(const InsertText& insert, std::string_view nlqAnswer) {
  CoverRequest request;
  request.nlqAnswer = Text(nlqAnswer);
  request.titleText = Text(insert.title);
  request.lineCount = static_cast<float>(insert.lines.size());
  for (std::size_t k = 1; k <= insert.lines.size(); ++k)
    request.coverLine(static_cast<int>(k)) = Text(insert.lines[k - 1]);
  return request;
}

}  // namespace

void printInserts(PrinterChannel& printer, PrintWatch& watch, InsertReading& inserts, JobKind kind,
                  ProgressLine& progress) {
  const std::string_view nlqAnswer = kind.draft ? "n" : "y";
  sendPrinterSetup(printer, nlqAnswer);
  while (const std::optional<InsertCheck> check = inserts.next()) {
    const CoverRequest request = requestFor(check->insert, nlqAnswer);
    // Checked when the insert was read: the title fits.
    printCover(printer, watch, request, titleSpacesFor(request.titleText.size()).value());
    if (kind.front) printFrontCard(printer, check->insert.frontTitle, check->insert.frontPerformer);
    progress.insertSent();
  }
  printer.printerEndJob();
}

}  // namespace cdinsert::command_line
