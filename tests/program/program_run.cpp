/*
 * Drives one run of the program on a pseudo-terminal against an emulated printer, one dialogue
 * step at a time. Each question has a wait that checks screen text together with the cursor's
 * cell, and an answer step that runs the wait and then types the keys. Failures travel back as
 * assertion results, so a caller can stop at the first step that went wrong. Steps have to follow
 * the dialogue's order, since each wait matches only its own screen.
 */
#include "program_run.h"

#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

bool cursorAt(const PtySession& s, int row, int column) {
  Cursor c = s.cursor();
  return c.row == row && c.column == column;
}

// The wait passed as `ready` has finished before this body starts, so keys go out only once the
// question is up, and not at all if it never came. Enter is added here: "y" is sent as "y\r".
testing::AssertionResult typed(testing::AssertionResult ready, PtySession& terminal,
                               std::string_view keys) {
  if (ready) terminal.type(std::string(keys) + "\r");
  return ready;
}

std::vector<std::string> withPrinter(const PrinterEmulator& printer, std::vector<std::string> env) {
  env.insert(env.begin(), printer.environmentEntry());
  return env;
}

}  // namespace

PtyOptions programOptions(std::vector<std::string> env, std::vector<std::string> args) {
  PtyOptions options;
  options.argv = {kProgram};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = std::move(env);
  return options;
}

// `terminal` is built from the printer's environment entry, so `printer` has to be declared before
// it in the class: members are initialised in declaration order.
ProgramRun::ProgramRun(std::vector<std::string> env)
    : terminal(programOptions(withPrinter(printer, std::move(env)))) {}

testing::AssertionResult ProgramRun::waitForIntro() {
  return terminal.waitForText(4, " Control-Break will get you out of this program.");
}

testing::AssertionResult ProgramRun::waitForQualityQuestion() {
  return terminal.waitUntil(
      [](const PtySession& s) {
        return s.row(1) == kQualityHint && s.row(3) == kQualityPrompt && cursorAt(s, 3, 62);
      },
      "the print-quality question");
}

testing::AssertionResult ProgramRun::waitForTitleEditor() {
  return terminal.waitUntil(
      [](const PtySession& s) {
        // An empty row 6 tells a fresh editor from one that already holds text; column 3 follows
        // the two blanks that indent the title.
        return s.row(1).starts_with("This title line") && s.row(6).empty() && cursorAt(s, 6, 3);
      },
      "the empty title editor");
}

testing::AssertionResult ProgramRun::waitForCountQuestion() {
  return terminal.waitUntil(
      [](const PtySession& s) { return s.row(8) == kCountPrompt && cursorAt(s, 8, 69); },
      "the line-count question");
}

testing::AssertionResult ProgramRun::waitForCoverLine(int k) {
  std::string label = "Line " + std::to_string(k) + "  ";
  return terminal.waitUntil(
      [&](const PtySession& s) {
        return s.text(k + 11, 1, 11) == label + "   " && cursorAt(s, k + 11, 12);
      },
      "the editor of cover line " + std::to_string(k));
}

testing::AssertionResult ProgramRun::waitForWorking(int row, int dots) {
  // `dots` counts those after the first: 29 gives 30 dots in all, and the row has to match
  // exactly.
  std::string line = "Working." + std::string(static_cast<size_t>(dots), '.');
  return terminal.waitUntil([&](const PtySession& s) { return s.row(row) == line; },
                            "\"" + line + "\" on row " + std::to_string(row));
}

testing::AssertionResult ProgramRun::answerQuality(std::string_view keys) {
  return typed(waitForQualityQuestion(), terminal, keys);
}

testing::AssertionResult ProgramRun::enterTitle(std::string_view keys) {
  return typed(waitForTitleEditor(), terminal, keys);
}

testing::AssertionResult ProgramRun::answerCount(std::string_view keys) {
  return typed(waitForCountQuestion(), terminal, keys);
}

testing::AssertionResult ProgramRun::enterCoverLine(int k, std::string_view keys) {
  return typed(waitForCoverLine(k), terminal, keys);
}

testing::AssertionResult ProgramRun::endsCleanly() {
  if (testing::AssertionResult exited = terminal.exitsWith(0); !exited) return exited;
  if (testing::AssertionResult restored = terminalRestored(); !restored) return restored;
  if (!terminal.errorOutput().empty()) {
    return testing::AssertionFailure() << "stderr: " << terminal.errorOutput();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ProgramRun::terminalRestored() const {
  if (testing::AssertionResult modes = sameModes(terminal.initialModes(), terminal.modes());
      !modes) {
    return modes;
  }
  // The position is left out, because a run may end on another row than it began; only the
  // cursor's look has to come back.
  Cursor now = terminal.cursor();
  Cursor before = terminal.initialCursor();
  if (now.visible != before.visible || now.shape != before.shape || now.blink != before.blink) {
    return testing::AssertionFailure() << "the cursor's look was not restored";
  }
  return testing::AssertionSuccess();
}

std::vector<std::string> rowsOf(const PtySession& terminal, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(terminal.row(r));
  return rows;
}

}  // namespace cdinsert::test
