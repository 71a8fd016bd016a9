/*
 * Sends each card as a stream of rows and control codes, from the spacing set-up to the form feed.
 * The functions share no variables, only the modes the printer is left in. Both cards therefore
 * return to 1/6-inch spacing before ejecting the page, and the next one starts from the same
 * state.
 */
#include "print/print_job.h"

#include "print/cover_rows.h"
#include "print/front_card.h"

namespace cdinsert {

namespace {

constexpr std::string_view kSelectNlq = "\x1bx\x01";
constexpr std::string_view kDoubleStrike = "\x1bG";

// A control code goes out one byte per send.
void sendCode(PrinterChannel& printer, std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) printer.printerSend(code.substr(i, 1));
}

void sendLine(PrinterChannel& printer, std::string_view row) {
  printer.printerSend(row);
  printer.printerEndLine();
}

void sendCodeLine(PrinterChannel& printer, std::string_view code) {
  sendCode(printer, code);
  printer.printerEndLine();
}

// A framed row with a spacing code on the same line, so that the line feed
// ending it already uses the new spacing.
void sendRowWithSpacing(PrinterChannel& printer, std::string_view row, std::string_view code) {
  printer.printerSend(row);
  sendCode(printer, code);
  printer.printerEndLine();
}

}  // namespace

void sendPrinterSetup(PrinterChannel& printer, PrintQuality quality) {
  // A draft job sends no quality code, so the printer stays in the quality it already has.
  if (quality == PrintQuality::kNearLetterQuality) sendCode(printer, kSelectNlq);
  sendCode(printer, kDoubleStrike);
}

void printCover(PrinterChannel& printer, PrintWatch& watch, const Insert& insert) {
  // layOut throws for an insert that no layout holds, so it runs before anything is sent.
  const InsertLayout laidOut = layOut(insert);
  const std::string titleRow = buildTitleRow(insert.title, laidOut.titleSpaces);
  printer.printerBeginInsert(insert.title);
  sendCodeLine(printer, kEighthInchSpacing);
  sendLine(printer, kTopCutLine);
  sendLine(printer, titleRow);
  sendLine(printer, kFoldLine);
  sendRowWithSpacing(printer, kBlankFramedRow, kSixthInchSpacing);
  // There are 29 rows here even for a short list, the unused ones empty, so the frame keeps its
  // height.
  for (const std::string& row : laidOut.rows) {
    sendLine(printer, buildBodyRow(row, laidOut.layout));
    watch.rowSent();
  }
  sendLine(printer, kBlankFramedRow);
  // The spacing narrows again ahead of the fold line, so that the closing lines of the frame
  // touch.
  sendRowWithSpacing(printer, kBlankFramedRow, kEighthInchSpacing);
  sendLine(printer, kFoldLine);
  sendLine(printer, titleRow);
  sendLine(printer, kBottomCutLine);
  sendCodeLine(printer, kSixthInchSpacing);
  sendCodeLine(printer, kFormFeed);
}

void printFrontCard(PrinterChannel& printer, const FrontText& front) {
  sendCode(printer, kEighthInchSpacing);
  sendCodeLine(printer, kEliteOn);
  sendLine(printer, kFrontTopLine);
  // The top line and these 37 rows each end in a line feed, which makes the 38 feeds down to the
  // bottom line.
  for (int k = 1; k <= kFrontRows; ++k) sendLine(printer, buildFrontRow(front, k));
  sendLine(printer, kFrontBottomLine);
  sendCode(printer, kPicaOn);
  sendCodeLine(printer, kSixthInchSpacing);
  sendCodeLine(printer, kFormFeed);
}

}  // namespace cdinsert
