/*
 * Drives the program's question-and-answer dialogue on a pseudo-terminal and checks the state it
 * leaves behind. Each wait step polls the screen for the expected text, mostly together with the
 * cursor's position, and each answer step passes its wait's result to typed, which sends keys only
 * if the wait succeeded. A failed wait thus comes back as the answer's own result, with its
 * message. The steps have to follow the order in which the program asks.
 */
#include "robustness/dialogue_run.h"

#include <sys/resource.h>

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

testing::AssertionResult typed(testing::AssertionResult ready, PtySession& terminal,
                               std::string_view keys) {
  // Keys sent after a failed wait could land in another question. Empty keys send Enter alone.
  if (ready) terminal.type(std::string(keys) + "\r");
  return ready;
}

// The emulator first, so that a port in `env` overrides it.
std::vector<std::string> withPrinter(const PrinterEmulator& printer, std::vector<std::string> env) {
  env.insert(env.begin(), printer.environmentEntry());
  return env;
}

PtyOptions programOptions(std::vector<std::string> env, std::vector<std::string> argv) {
  PtyOptions options;
  // The program's path stands in as argv[0] when the caller names no other command.
  options.argv = argv.empty() ? std::vector<std::string>{kProgram} : std::move(argv);
  options.env = std::move(env);
  return options;
}

}  // namespace

// The ticks stand at columns 3, 24 and 46. The title starts at column 3, so they mark its
// characters 1, 22 and 44.
std::vector<std::string> titleHeaderRows() {
  return {"This title line will print in large type if less than 23 characters.",
          "Enter the line that will appear in both end windows of the jewel case.",
          spaces(43) + "Max", "  1" + spaces(20) + "22" + spaces(19) + "44",
          "  |" + spaces(20) + "|" + spaces(21) + "|"};
}

// The cover text starts at column 12, so the ticks at columns 12 and 33 mark its characters 1 and
// 22.
std::vector<std::string> coverRulerRows() {
  return {spaces(30) + "Max", spaces(11) + "1" + spaces(19) + "22",
          spaces(11) + "|" + spaces(20) + "|"};
}

// The printer is declared before the terminal and so exists first, which this needs: its
// environment entry goes into the options the terminal is built from. It is also destroyed last.
DialogueRun::DialogueRun(std::vector<std::string> env, std::vector<std::string> argv)
    : terminal(programOptions(withPrinter(printer, std::move(env)), std::move(argv))) {}

testing::AssertionResult DialogueRun::waitForIntro() {
  return terminal.waitForText(4, " Control-Break will get you out of this program.");
}

testing::AssertionResult DialogueRun::waitForQualityQuestion() {
  return terminal.waitUntil(
      [](const PtySession& s) { return s.row(3) == kQualityPrompt && cursorAt(s, 3, 62); },
      "the print-quality question");
}

testing::AssertionResult DialogueRun::waitForTitleEditor() {
  return terminal.waitUntil(
      [](const PtySession& s) {
        // The empty row and the cursor at the first column show that nothing has been typed yet.
        return s.row(1).starts_with("This title line") && s.row(6).empty() && cursorAt(s, 6, 3);
      },
      "the empty title editor");
}

testing::AssertionResult DialogueRun::waitForCountQuestion() {
  return terminal.waitUntil(
      [](const PtySession& s) { return s.row(8) == kCountPrompt && cursorAt(s, 8, 69); },
      "the line-count question");
}

testing::AssertionResult DialogueRun::waitForCoverLine(int k) {
  std::string label = "Line " + std::to_string(k) + "  " + spaces(3);
  return terminal.waitUntil(
      [&](const PtySession& s) {
        return s.text(k + 11, 1, 11) == label && cursorAt(s, k + 11, 12);
      },
      "the editor of cover line " + std::to_string(k));
}

testing::AssertionResult DialogueRun::waitForRows(int first, const std::vector<std::string>& rows,
                                                  std::chrono::milliseconds timeout) {
  // Three rows from row 12 end at row 14. An empty list gives a last row before the first, and no
  // row is compared.
  int last = first + static_cast<int>(rows.size()) - 1;
  return terminal.waitUntil(
      [&](const PtySession& s) { return rowsOf(s, first, last) == rows; },
      "rows " + std::to_string(first) + " to " + std::to_string(last) + " as expected", timeout);
}

testing::AssertionResult DialogueRun::answerQuality(std::string_view keys) {
  return typed(waitForQualityQuestion(), terminal, keys);
}

testing::AssertionResult DialogueRun::enterTitle(std::string_view keys) {
  return typed(waitForTitleEditor(), terminal, keys);
}

testing::AssertionResult DialogueRun::answerCount(std::string_view keys) {
  return typed(waitForCountQuestion(), terminal, keys);
}

testing::AssertionResult DialogueRun::enterCoverLine(int k, std::string_view keys) {
  return typed(waitForCoverLine(k), terminal, keys);
}

// The exit comes first, so that the modes and the error output are looked at once the program can
// no longer change them. The first check that fails is the one returned.
testing::AssertionResult DialogueRun::endsCleanly() {
  if (testing::AssertionResult exited = terminal.exitsWith(0); !exited) return exited;
  if (testing::AssertionResult restored = terminalRestored(); !restored) return restored;
  if (!terminal.errorOutput().empty()) {
    return testing::AssertionFailure() << "stderr: " << terminal.errorOutput();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult DialogueRun::terminalRestored() const {
  // sameModes gives its own account of a difference, which is passed on as it is.
  if (testing::AssertionResult modes = sameModes(terminal.initialModes(), terminal.modes());
      !modes) {
    return modes;
  }
  Cursor now = terminal.cursor();
  Cursor before = terminal.initialCursor();
  // The cursor's position is left out, since the dialogue moves it.
  if (now.visible != before.visible || now.shape != before.shape || now.blink != before.blink) {
    return testing::AssertionFailure() << "the cursor's look was not restored";
  }
  return testing::AssertionSuccess();
}

// Both ends are included; a last row before the first gives an empty list.
std::vector<std::string> rowsOf(const PtySession& terminal, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(terminal.row(r));
  return rows;
}

// The total covers the whole life of the test process, so one run's share is the difference
// between a reading before it and one after its child has been waited for.
std::chrono::microseconds reapedChildrenCpuTime() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto micros = [](const timeval& t) {
    return std::chrono::seconds{t.tv_sec} + std::chrono::microseconds{t.tv_usec};
  };
  // User and system time are added: 1 s and 250,000 µs of one with 50,000 µs of the other make
  // 1,300,000 µs.
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace cdinsert::test
