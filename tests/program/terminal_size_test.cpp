#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

// A window made smaller mid-run loses part of the screen; once it is back to
// full size the program has drawn everything again, and the run goes on.
TEST(TerminalSize, ShrinkingKeepsTheRunAndGrowingBackRepaintsInFull) {
  ProgramRun run;
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.typeTitle("Tit"));
  std::vector<std::string> full = rowsOf(t, 1, 6);

  t.resize(20, 60);
  t.type("le");
  ASSERT_TRUE(t.waitForText(6, "  Title"));
  EXPECT_EQ(t.row(1), full[0].substr(0, 60));

  t.resize(25, 80);
  full[5] = "  Title";
  ASSERT_TRUE(t.waitUntil([&](const PtySession& s) { return rowsOf(s, 1, 6) == full; },
                          "the title screen drawn again in full"));
  EXPECT_EQ(t.cursor().row, 6);
  EXPECT_EQ(t.cursor().column, 8);
  t.type("\r");
  ASSERT_TRUE(run.answerCount("0"));
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Title", {}).bytes, run.printer.bytes()));
}

// The usual size of a new terminal window: the run works through a 24-row
// window; the dialogue never puts the cursor on row 25, so rows 1 to 24 stay
// in view, drawn without a scroll.
TEST(TerminalSize, TwentyFourRowsRunTheWholeDialogue) {
  ProgramRun run({}, {"/bin/sh", "-c", "stty rows 24 cols 80; exec \"$0\"", kProgram});
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.waitForIntro());
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Hello World"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.enterCoverLine(1, "First"));
  ASSERT_TRUE(run.enterCoverLine(2, "Second"));
  ASSERT_TRUE(t.waitForText(15, kFoldHint));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(t.cursor().row, 23);
  EXPECT_EQ(t.screen().scrolledRows(), 0);
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Hello World", {"First", "Second"}).bytes,
                        run.printer.bytes()));
}

// A terminal taller than the screen names the way out on the row below it,
// for the whole run: drawn again with every full repaint, left out while the
// window has no room, and kept when the run ends. The screen itself is as on
// 25 rows.
TEST(TerminalSize, ATallerTerminalNamesTheWayOutBelowTheScreen) {
  const std::string wayOut = "Ctrl-\\ ends cdinsert";
  ProgramRun run({}, {}, 30);
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.waitForIntro());
  EXPECT_EQ(t.row(26), wayOut);
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.typeTitle("Tit"));
  EXPECT_EQ(t.row(26), wayOut);
  const std::vector<std::string> screen = rowsOf(t, 1, 25);
  t.resize(25, 80);
  t.type("l");
  ASSERT_TRUE(t.waitForText(6, "  Titl"));
  t.resize(30, 80);
  t.type("e");
  ASSERT_TRUE(t.waitForText(6, "  Title"));
  EXPECT_EQ(t.row(26), wayOut);
  for (int row = 27; row <= 30; ++row) EXPECT_EQ(t.row(row), "") << row;
  t.type("\r");
  ASSERT_TRUE(run.answerCount("0"));
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(t.row(26), wayOut);
  EXPECT_EQ(rowsOf(t, 1, 5), std::vector<std::string>(screen.begin(), screen.begin() + 5));
}

}  // namespace
}  // namespace cdinsert::test
