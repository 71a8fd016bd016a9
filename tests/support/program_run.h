#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/printer_emulator.h"
#include "support/pty_session.h"

namespace cdinsert::test {

// The program under test and its version, from the build.
inline const std::string kProgram = CDINSERT_BINARY;
inline const std::string kVersion = CDINSERT_VERSION;

// The dialogue's fixed lines, as the screen shows them (trailing blanks trimmed).
inline const std::string kQualityHint =
    "You may need to try both print quality modes to find which works best.";
inline const std::string kQualityPrompt =
    "Do you want to print this in Near-Letter-Quality mode (y/n)?";
inline const std::string kCountPrompt =
    "How many lines of text would you like printed on the cover (2 max)?";
inline const std::string kFoldHint = "You may find that folding first then cutting works best.";
inline const std::string kTrapLine = "There has been an error.";

// Rows 1 to 5 of the title screen.
std::vector<std::string> titleHeaderRows();
// The three rulers over the cover lines.
std::vector<std::string> coverRulerRows();
// "Working." followed by `dots` dots.
std::string workingLine(int dots);

// Options that start the program, given `args`, on an 80 x 25 terminal.
PtyOptions programOptions(std::vector<std::string> env, std::vector<std::string> args = {});

// One run of cdinsert on its own terminal of 80 columns by `rows` (25 unless
// told), printing to an emulator
// unless `env` chooses another port; `argv` starts it another way (a shell
// that prepares the terminal first), empty for the program alone. The wait
// steps return once the screen has reached that point of the dialogue; the
// answer steps wait for it, then type the keys and Enter.
struct ProgramRun {
  explicit ProgramRun(std::vector<std::string> env = {}, std::vector<std::string> argv = {},
                      int rows = 25);

  testing::AssertionResult waitForIntro();
  testing::AssertionResult waitForQualityQuestion();
  testing::AssertionResult waitForTitleEditor();
  testing::AssertionResult waitForCountQuestion();
  testing::AssertionResult waitForCoverLine(int k);
  // workingLine(dots) on `row`.
  testing::AssertionResult waitForWorking(int row, int dots);
  // Rows from `first` on reading exactly `rows`.
  testing::AssertionResult waitForRows(int first, const std::vector<std::string>& rows,
                                       std::chrono::milliseconds timeout = kDeadline);

  testing::AssertionResult answerQuality(std::string_view keys);
  testing::AssertionResult enterTitle(std::string_view keys);
  // Waits for the empty title editor and types `text` (plain ASCII) without
  // Enter; returns once the editor shows it.
  testing::AssertionResult typeTitle(std::string_view text);
  testing::AssertionResult answerCount(std::string_view keys);
  testing::AssertionResult enterCoverLine(int k, std::string_view keys);
  // NLQ off, the title "Title", no cover line: the whole insert goes out
  // after the count.
  testing::AssertionResult printPlainInsert();
  // NLQ off, the title "Title", one cover line: returns in that line's
  // editor, the set-up codes sent.
  testing::AssertionResult atTheFirstCoverLine();
  // Answers "n", "Title" and no cover lines to a printer that takes byte
  // `silent` of the stream and never answers it; returns once it has.
  testing::AssertionResult printIntoSilence(std::size_t silent);

  // Waits for the end: exit status 0, the terminal as found, nothing on
  // standard error.
  testing::AssertionResult endsCleanly();
  // The terminal's modes, and the cursor's visibility and shape, as found.
  testing::AssertionResult terminalRestored() const;
  // The printer's fault told on standard error in one line naming `port`.
  testing::AssertionResult toldPrinterFault(std::string_view port) const;

  PrinterEmulator printer;
  PtySession terminal;
};

// Names a parameterised test after its case's `name`; each case type also has
// a PrintTo that shows the name, so test listings stay readable.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& c) const {
    return c.param.name;
  }
};

// Rows `first` to `last` of the screen, each trimmed.
std::vector<std::string> rowsOf(const PtySession& terminal, int first, int last);

// Where the shell's prompt starts once a run has ended with its cursor at
// `last`: on a line of its own, at the start of the line below, or at `last`
// itself when that stands in column 1.
testing::AssertionResult promptOnALineOfItsOwn(const PtySession& terminal, Cursor last);

}  // namespace cdinsert::test
