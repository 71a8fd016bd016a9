#include <string>
#include <vector>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"
#include "support/terminal_modes.h"

namespace cdinsert::test {
namespace {

// `n` bytes of letters and digits, in a cycle that does not divide the limits.
std::string pasteOf(size_t n) {
  static const std::string kCycle = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (size_t i = 0; i < n; ++i) text += kCycle[i % kCycle.size()];
  return text;
}

// A title pasted far past what the text store holds ends in its error, soon,
// and the run ends normally. What had reached the terminal unread is dropped
// when the program gives it back, but the rest of a paste still arriving then
// goes to the shell, as with any program; the user's echo is off here, so that
// the terminal driver does not show it over the program's last screen.
TEST(Paste, HugeTitleEndsInTheTextStoreError) {
  const std::string kMessage = "error 14 - Out of string space memory. Limit 64k.";
  ProgramRun run({}, {"/bin/sh", "-c", "stty -echo && exec \"$0\"", kProgram});
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.waitForTitleEditor());
  run.terminal.type(pasteOf(40000));
  ASSERT_TRUE(run.waitForRows(7, {kTrapLine, "", kMessage}));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  termios found = run.terminal.initialModes();
  found.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  EXPECT_TRUE(sameModes(found, run.terminal.modes()));
  EXPECT_EQ(run.terminal.errorOutput(), "");
  EXPECT_EQ(rowsOf(run.terminal, 1, 5), titleHeaderRows());
  for (int r = 10; r <= 25; ++r) EXPECT_EQ(run.terminal.row(r), "") << "row " << r;
  EXPECT_EQ(run.printer.connections(), 0);
}

// Every 23rd byte overflows the cover line, which is emptied each time; what
// follows the last overflow is the line.
TEST(Paste, CoverLineIsEmptiedEachTimeItOverflows) {
  const std::string paste = pasteOf(1000);
  const std::string kept = paste.substr(1000 - 1000 % 23);
  ProgramRun run;
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Pasted"));
  ASSERT_TRUE(run.answerCount("1"));
  ASSERT_TRUE(run.waitForCoverLine(1));
  run.terminal.type(paste);
  std::string row = "Line 1     " + kept + std::string(23 - kept.size(), ' ') + " Line too long.";
  ASSERT_TRUE(run.waitForRows(12, {row}));
  run.terminal.type("\r");
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Pasted", {kept}).bytes, run.printer.bytes()));
}

// The answer keeps its first 255 bytes: 254 blanks and a 1, so exactly one
// cover line is asked for (one byte fewer would give none, one more two).
TEST(Paste, PromptKeepsItsFirst255Bytes) {
  ProgramRun run;
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.enterTitle("Count"));
  ASSERT_TRUE(run.answerCount(std::string(254, ' ') + "1" + std::string(745, '0')));
  ASSERT_TRUE(run.enterCoverLine(1, "x"));
  // The answer took rows 8 to 12; the rulers come below it, the label over it.
  ASSERT_TRUE(run.waitForRows(8, {kCountPrompt, "", "", "", "Line 1     x", workingLine(29)}));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Count", {"x"}).bytes, run.printer.bytes()));
}

}  // namespace
}  // namespace cdinsert::test
