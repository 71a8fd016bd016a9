#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/printer_emulator.h"
#include "support/pty_session.h"

namespace cdinsert::test {

// The program under test, from the build.
inline const std::string kProgram = CDINSERT_BINARY;

inline const std::string kQualityPrompt =
    "Do you want to print this in Near-Letter-Quality mode (y/n)?";
inline const std::string kCountPrompt =
    "How many lines of text would you like printed on the cover (2 max)?";
inline const std::string kTrapLine = "There has been an error.";

// Rows 1 to 5 of the title screen.
std::vector<std::string> titleHeaderRows();
// The three rulers over the cover lines.
std::vector<std::string> coverRulerRows();

// One run of cdinsert on its own 80 x 25 terminal, printing to an emulator
// unless `env` chooses another port; `argv` starts it another way (a shell
// that prepares the terminal first), empty for the program alone. The wait steps return once the
// screen has reached that point of the dialogue; the answer steps wait for it, then type the keys
// and Enter.
struct DialogueRun {
  explicit DialogueRun(std::vector<std::string> env = {}, std::vector<std::string> argv = {});

  testing::AssertionResult waitForIntro();
  testing::AssertionResult waitForQualityQuestion();
  testing::AssertionResult waitForTitleEditor();
  testing::AssertionResult waitForCountQuestion();
  testing::AssertionResult waitForCoverLine(int k);
  testing::AssertionResult waitForRows(int first, const std::vector<std::string>& rows,
                                       std::chrono::milliseconds timeout = kDeadline);

  testing::AssertionResult answerQuality(std::string_view keys);
  testing::AssertionResult enterTitle(std::string_view keys);
  testing::AssertionResult answerCount(std::string_view keys);
  testing::AssertionResult enterCoverLine(int k, std::string_view keys);

  // Exit status 0, the terminal as found, nothing on standard error.
  testing::AssertionResult endsCleanly();
  // The terminal's modes, and the cursor's visibility and shape, as found.
  testing::AssertionResult terminalRestored() const;

  PrinterEmulator printer;
  PtySession terminal;
};

// Rows `first` to `last` of the screen, each trimmed.
std::vector<std::string> rowsOf(const PtySession& terminal, int first, int last);

// Processor time used by the children this process has waited for.
std::chrono::microseconds reapedChildrenCpuTime();

}  // namespace cdinsert::test
