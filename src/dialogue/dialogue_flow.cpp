/*
 * Leads the user from the first screen to the printed insert and turns errors on the way into a
 * report. runProgram starts the console and calls DialogueFlow::run, whose steps fill the answer,
 * title, line count and cover lines in that order; printInsert then builds one Insert from them.
 * The steps return no error codes: errors and breaks are thrown through run, an error going to the
 * ErrorTrap and a break straight to the end of the run.
 */
#include "dialogue/dialogue_flow.h"

#include <cmath>
#include <new>
#include <optional>
#include <string>

#include "dialogue/contact_lines.h"
#include "errors/error_numbers.h"
#include "print/insert.h"
#include "print/print_job.h"

namespace cdinsert {

namespace {

constexpr int kMostCoverLines = 2;
// The smallest magnitude that no longer converts to a finite single-precision
// value: 2^128 - 2^103.
constexpr long double kSingleOverflow = 0x1.ffffffp127L;

// The limit is tested first because casting a value beyond float's range is undefined. Values
// between the largest float and the limit pass and, in the usual rounding, come down to that
// float.
float toSingle(long double value) {
  if (std::fabs(value) >= kSingleOverflow) errors::raiseError(errors::kOverflow);
  return static_cast<float>(value);
}

// Runs `step`; returns the number of the error it raised, if any.
template <typename Step>
std::optional<int16_t> raisedBy(Step step) {
  // ProgramEnd is not caught here, so a break passes on to runProgram's own catch.
  try {
    step();
  } catch (const errors::RaisedError& error) {
    return error.number;
  } catch (const std::bad_alloc&) {
    return errors::kOutOfMemory;
  }
  return std::nullopt;
}

std::string lineLabel(float k) {
  return "Line " + std::to_string(static_cast<int>(k)) + "  ";
}

}  // namespace

void DialogueFlow::showLine(std::string_view text) {
  console_.showText(text);
  console_.endLine();
}

void DialogueFlow::run() {
  console_.clearScreen();
  // Armed after the first clear: an error raised by clearScreen gets the trap's safeguard line, a
  // later one its full report.
  trap_.armErrorTrap();
  showIntro();
  do {
    askPrintQuality();
  } while (!takeTitle());
  askLineCount();
  takeCoverLines();
  printInsert();
  showClosingScreen();
}

void DialogueFlow::showIntro() {
  showLine(" ");
  showLine("Please read the documentation that is included with this file.");
  showLine(" ");
  showLine(" Control-Break will get you out of this program.");
  console_.pause(2);
}

void DialogueFlow::askPrintQuality() {
  do {
    console_.clearScreen();
    showLine("You may need to try both print quality modes to find which works best.");
    console_.endLine();
    nlqAnswer_ = console_.askText("Do you want to print this in Near-Letter-Quality mode (y/n)");
  } while (nlqAnswer_.view() != "y" && nlqAnswer_.view() != "n");
}

bool DialogueFlow::takeTitle() {
  console_.clearScreen();
  // These five lines take rows 1 to 5 and the editor writes on row 6, so a line more or less here
  // would part the ruler from the field.
  showLine("This title line will print in large type if less than 23 characters.");
  showLine("Enter the line that will appear in both end windows of the jewel case.");
  showLine("                                           Max");
  showLine("  1                    22                   44");
  showLine("  |                    |                     |");
  editors_.editTitle(titleText_);
  if (titleSpacesFor(titleText_.size())) return true;
  showLine(" ");
  showLine("  Line as entered is too long, try again");
  console_.pause(2);
  return false;
}

void DialogueFlow::askLineCount() {
  showLine(" ");
  showLine(" ");
  lineCount_ = toSingle(
      console_.askNumber("How many lines of text would you like printed on the cover (2 max)"));
  // The cap keeps the index in takeCoverLines at 1 or below. A fraction is kept: 1.5 gives one
  // line, since k = 2 exceeds it, and 0 or less gives none.
  if (lineCount_ > kMostCoverLines) lineCount_ = kMostCoverLines;
  sendPrinterSetup(printer_, printQuality());
}

void DialogueFlow::takeCoverLines() {
  showLine("                              Max");
  showLine("           1                   22");
  showLine("           |                    |");
  const float limit = lineCount_;
  for (float k = 1; k <= limit; ++k) {
    const int line = static_cast<int>(k);
    console_.setCursor(line + 11, 1);
    console_.showCursor(0);
    console_.showText(lineLabel(k));
    editors_.editCoverLine(coverLines_[static_cast<std::size_t>(line - 1)], line);
  }
}

void DialogueFlow::printInsert() {
  showLine(" ");
  console_.showText("Working.");
  printCover(printer_, watch_, enteredInsert());
  printer_.printerEndJob();
}

PrintQuality DialogueFlow::printQuality() const {
  return nlqAnswer_ == "y" ? PrintQuality::kNearLetterQuality : PrintQuality::kDraft;
}

Insert DialogueFlow::enteredInsert() const {
  Insert insert{printQuality(), std::string(titleText_.view()), {}, std::nullopt};  // no front card
  // The whole array goes in, so unfilled lines become empty entries and the number of entries does
  // not depend on the line count.
  for (const console::Text& line : coverLines_)
    insert.entries.push_back({std::string(line.view())});
  return insert;
}

void DialogueFlow::showClosingScreen() {
  showLine(" ");
  showLine("You may find that folding first then cutting works best.");
  console_.endLine();
  const std::vector<std::string> contact = contactLines(printerForms_);
  showLine(contact.front());
  console_.endLine();
  for (std::size_t i = 1; i < contact.size(); ++i) showLine(contact[i]);
}

int16_t runProgram(console::Console& console, PrinterPort& port, std::string_view printerForms) {
  ErrorTrap trap;
  console.startConsole();
  try {
    std::optional<int16_t> raised =
        raisedBy([&] { DialogueFlow(console, trap, port, printerForms).run(); });
    // The trap's own steps raise nothing; should one, the trap's safeguard
    // reports it.
    while (raised) raised = raisedBy([&] { trap.takeError(console, *raised); });
  } catch (const errors::ProgramEnd&) {
    // A break, in the dialogue or in the trap's report: the run ends there.
  }
  // Reached after a full run, a reported error and a break alike; after a break with no error
  // taken, the number returned is 0.
  console.finishScreen();
  return trap.errorNumber();
}

}  // namespace cdinsert
