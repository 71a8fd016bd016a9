/*
 * Drives the program in a pseudo-terminal, with the printer emulator as its port unless the
 * caller's environment names another. The waiting methods watch the screen for a question or for
 * given rows; the answering methods wait that way first, then type. Longer steps such as
 * printPlainInsert chain the answers in the order the program asks, and the first failure is
 * returned and stops the rest. The closing checks look at what the program leaves behind: exit
 * code, terminal modes, cursor and error output.
 */
#include "support/program_run.h"

#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

std::string spaces(size_t n) {
  return std::string(n, ' ');
}

bool cursorAt(const PtySession& s, int row, int column) {
  Cursor c = s.cursor();
  return c.row == row && c.column == column;
}

// Types the keys and Enter only when the wait succeeded; a failed wait is passed on with its
// message and nothing is typed.
testing::AssertionResult typed(testing::AssertionResult ready, PtySession& terminal,
                               std::string_view keys) {
  if (ready) terminal.type(std::string(keys) + "\r");
  return ready;
}

// The emulator first, so that a port in `env` overrides it.
std::vector<std::string> withPrinter(const PrinterEmulator& printer, std::vector<std::string> env) {
  env.insert(env.begin(), printer.environmentEntry());
  return env;
}

PtyOptions startedBy(std::vector<std::string> argv, std::vector<std::string> env, int rows) {
  PtyOptions options = programOptions(std::move(env));
  // An argv that is given replaces the whole command, so it has to name the program to start as
  // well.
  if (!argv.empty()) options.argv = std::move(argv);
  options.rows = rows;
  return options;
}

}  // namespace

// Title text starts in column 3, so character n stands in column n + 2: the bars in columns 3, 24
// and 46 mark characters 1, 22 and 44.
std::vector<std::string> titleHeaderRows() {
  return {"This title line will print in large type if less than 23 characters.",
          "Enter the line that will appear in both end windows of the jewel case.",
          spaces(43) + "Max", "  1" + spaces(20) + "22" + spaces(19) + "44",
          "  |" + spaces(20) + "|" + spaces(21) + "|"};
}

// Cover text starts in column 12, which puts character 22 in column 33, where the second bar
// stands.
std::vector<std::string> coverRulerRows() {
  return {spaces(30) + "Max", spaces(11) + "1" + spaces(19) + "22",
          spaces(11) + "|" + spaces(20) + "|"};
}

// The word brings one dot of its own, so workingLine(0) shows one dot and workingLine(3) four.
std::string workingLine(int dots) {
  return "Working." + std::string(static_cast<size_t>(dots), '.');
}

PtyOptions programOptions(std::vector<std::string> env, std::vector<std::string> args) {
  PtyOptions options;
  options.argv = {kProgram};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = std::move(env);
  return options;
}

// printer has to be constructed before terminal, since its socket path goes into the environment
// the program starts with.
ProgramRun::ProgramRun(std::vector<std::string> env, std::vector<std::string> argv, int rows)
    : terminal(startedBy(std::move(argv), withPrinter(printer, std::move(env)), rows)) {}

testing::AssertionResult ProgramRun::waitForIntro() {
  return terminal.waitForText(4, " Control-Break will get you out of this program.");
}

testing::AssertionResult ProgramRun::waitForQualityQuestion() {
  return terminal.waitUntil(
      [](const PtySession& s) {
        // The cursor is checked as well as the text, so a prompt drawn before the cursor has
        // reached the answer's place does not count yet.
        return s.row(1) == kQualityHint && s.row(3) == kQualityPrompt && cursorAt(s, 3, 62);
      },
      "the print-quality question");
}

testing::AssertionResult ProgramRun::waitForTitleEditor() {
  return terminal.waitUntil(
      [](const PtySession& s) {
        // Row 6 must still be empty, so an editor that already holds text does not match.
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
  std::string label = "Line " + std::to_string(k) + "  " + spaces(3);
  return terminal.waitUntil(
      [&](const PtySession& s) {
        return s.text(k + 11, 1, 11) == label && cursorAt(s, k + 11, 12);
      },
      "the editor of cover line " + std::to_string(k));
}

testing::AssertionResult ProgramRun::waitForWorking(int row, int dots) {
  return waitForRows(row, {workingLine(dots)});
}

testing::AssertionResult ProgramRun::waitForRows(int first, const std::vector<std::string>& rows,
                                                 std::chrono::milliseconds timeout) {
  // Both ends count: one row from row 6 gives last = 6. An empty list gives last = first - 1,
  // which reads no rows and matches at once.
  int last = first + static_cast<int>(rows.size()) - 1;
  std::string what = "row " + std::to_string(first) +
                     (last > first ? " to " + std::to_string(last) : "") + " as expected";
  return terminal.waitUntil([&](const PtySession& s) { return rowsOf(s, first, last) == rows; },
                            what, timeout);
}

testing::AssertionResult ProgramRun::answerQuality(std::string_view keys) {
  return typed(waitForQualityQuestion(), terminal, keys);
}

testing::AssertionResult ProgramRun::enterTitle(std::string_view keys) {
  return typed(waitForTitleEditor(), terminal, keys);
}

testing::AssertionResult ProgramRun::typeTitle(std::string_view text) {
  if (testing::AssertionResult ready = waitForTitleEditor(); !ready) return ready;
  // Sent without Enter, so the title is not submitted; its echo in row 6, from column 3 on, shows
  // that the keys were taken.
  terminal.type(text);
  return waitForRows(6, {"  " + std::string(text)});
}

testing::AssertionResult ProgramRun::answerCount(std::string_view keys) {
  return typed(waitForCountQuestion(), terminal, keys);
}

testing::AssertionResult ProgramRun::enterCoverLine(int k, std::string_view keys) {
  return typed(waitForCoverLine(k), terminal, keys);
}

testing::AssertionResult ProgramRun::printPlainInsert() {
  if (testing::AssertionResult answered = answerQuality("n"); !answered) return answered;
  if (testing::AssertionResult answered = enterTitle("Title"); !answered) return answered;
  return answerCount("0");
}

testing::AssertionResult ProgramRun::atTheFirstCoverLine() {
  if (testing::AssertionResult answered = answerQuality("n"); !answered) return answered;
  if (testing::AssertionResult answered = enterTitle("Title"); !answered) return answered;
  if (testing::AssertionResult answered = answerCount("1"); !answered) return answered;
  return waitForCoverLine(1);
}

testing::AssertionResult ProgramRun::printIntoSilence(std::size_t silent) {
  // Set before the first key, so the silence is in place when printing begins.
  printer.silentFrom(silent);
  if (testing::AssertionResult printing = printPlainInsert(); !printing) return printing;
  // Bytes count from 0: with silent = 5, bytes 0 to 4 are answered and the sixth to arrive is the
  // first left without an answer.
  return printer.waitForBytes(silent + 1);
}

testing::AssertionResult ProgramRun::endsCleanly() {
  // The exit is checked first, because until then the modes, the cursor and the error output can
  // still change.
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
  Cursor now = terminal.cursor();
  Cursor before = terminal.initialCursor();
  // Only the cursor's look is compared here; promptOnALineOfItsOwn checks its position.
  if (now.visible != before.visible || now.shape != before.shape || now.blink != before.blink) {
    return testing::AssertionFailure() << "the cursor's look was not restored";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ProgramRun::toldPrinterFault(std::string_view port) const {
  const std::string& err = terminal.errorOutput();
  // ends_with goes first, so size() - 1 is not worked out for an empty string. The first newline
  // must be the last byte, which rules out a second line.
  bool oneLine = err.ends_with("\n") && err.find('\n') == err.size() - 1;
  if (oneLine && err.starts_with("cdinsert: printer ") && err.find(port) != std::string::npos) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "stderr: \"" << err << "\"";
}

std::vector<std::string> rowsOf(const PtySession& terminal, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(terminal.row(r));
  return rows;
}

testing::AssertionResult promptOnALineOfItsOwn(const PtySession& terminal, Cursor last) {
  // A cursor left in column 1 is already on a fresh line, so 10,1 stays 10,1, while 10,5 calls for
  // a new line and gives 11,1.
  const Cursor expected{last.column == 1 ? last.row : last.row + 1, 1};
  const Cursor now = terminal.cursor();
  if (now.row == expected.row && now.column == expected.column) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the cursor ended at " << now.row << "," << now.column
                                     << ", not at " << expected.row << "," << expected.column;
}

}  // namespace cdinsert::test
