/*
 * Plays one complete run, from the intro to the finished print, and compares the screens and the
 * printer's bytes with what is expected. Each step waits for its screen before it types, because
 * the next check builds on what the last one left. Checks on the printer between the steps pin
 * when data goes out: nothing before the count is answered, the set-up codes right after, and the
 * rest only after the last cover line.
 */
#include <vterm.h>

#include <chrono>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

const std::vector<std::string> kIntroRows = {
    "", "Please read the documentation that is included with this file.", "",
    " Control-Break will get you out of this program.", ""};

// A run as a user makes it: NLQ, a title in large type, two cover lines.
TEST(TypicalRun, ShowsEveryScreenAndPrintsTheWholeInsert) {
  ProgramRun run;
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.waitForIntro());
  EXPECT_EQ(rowsOf(t, 1, 5), kIntroRows);

  ASSERT_TRUE(run.waitForQualityQuestion());
  EXPECT_EQ(rowsOf(t, 1, 4), (std::vector<std::string>{kQualityHint, "", kQualityPrompt, ""}));
  EXPECT_TRUE(t.cursor().visible);
  // Enter is held back so that the echo of the key can be seen first; answerQuality would send
  // both together.
  t.type("y");
  ASSERT_TRUE(t.waitForText(3, "(y/n)? y"));
  t.type("\r");

  ASSERT_TRUE(run.waitForTitleEditor());
  EXPECT_EQ(rowsOf(t, 1, 5), titleHeaderRows());
  EXPECT_EQ(t.row(6), "");
  // The whole cursor is compared, its look as well as its cell, which the wait has already
  // matched.
  EXPECT_EQ(t.cursor(), (Cursor{6, 3, true, VTERM_PROP_CURSORSHAPE_UNDERLINE, false}));
  t.type("Hello World");
  ASSERT_TRUE(t.waitForText(6, "  Hello World"));
  // Two blanks and the 11 characters of the title fill columns 1 to 13.
  EXPECT_EQ(t.cursor().column, 14);
  t.type("\r");

  ASSERT_TRUE(run.waitForCountQuestion());
  EXPECT_EQ(rowsOf(t, 6, 8), (std::vector<std::string>{"  Hello World", "", kCountPrompt}));
  EXPECT_EQ(run.printer.connections(), 0);
  t.type("2\r");
  // The set-up codes go out now, before any cover line is typed.
  ASSERT_TRUE(run.printer.waitForBytes(5));
  EXPECT_EQ(run.printer.bytes(), "\x1bx\x01\x1bG");

  ASSERT_TRUE(run.waitForCoverLine(1));
  std::vector<std::string> rulers = coverRulerRows();
  EXPECT_EQ(rowsOf(t, 8, 12), (std::vector<std::string>{kCountPrompt + " 2", rulers[0], rulers[1],
                                                        rulers[2], "Line 1"}));
  EXPECT_EQ(t.cursor(), (Cursor{12, 12, true, VTERM_PROP_CURSORSHAPE_UNDERLINE, false}));
  t.type("First line\r");
  ASSERT_TRUE(run.waitForCoverLine(2));
  EXPECT_EQ(t.row(12), "Line 1     First line");
  EXPECT_EQ(t.row(13), "Line 2");
  t.type("Second");
  ASSERT_TRUE(t.waitForText(13, "Line 2     Second"));
  // Still only the set-up codes: typed cover lines are held until the last Enter.
  EXPECT_EQ(run.printer.bytes().size(), 5u);
  // Taken before the key is sent, so a byte sent in answer to it cannot carry an earlier time.
  auto lastEnter = std::chrono::steady_clock::now();
  t.type("\r");

  ASSERT_TRUE(run.waitForWorking(14, 29));
  ASSERT_TRUE(t.waitForText(15, kFoldHint));
  ASSERT_TRUE(run.endsCleanly());
  EXPECT_EQ(t.row(15), kFoldHint);
  EXPECT_EQ(t.row(16), "");
  EXPECT_EQ(t.row(18), "");
  std::string contacts;
  // Row 18 is the blank checked above, so the list steps over it.
  for (int r : {17, 19, 20, 21, 22}) {
    EXPECT_NE(t.row(r), "") << "contact line on row " << r;
    contacts += t.row(r) + "\n";
  }
  for (const char* word :
       {"cdinsert", "README", "man cdinsert", "CDINSERT_PRINTER", "file:PATH", "unix:PATH",
        "pdf:PATH", "png:PATH", "/dev/usb/lp0", "cups:QUEUE", "print:QUEUE"}) {
    EXPECT_NE(contacts.find(word), std::string::npos) << word << " in\n" << contacts;
  }
  EXPECT_NE(contacts.find(kVersion), std::string::npos) << contacts;
  EXPECT_EQ(t.row(23), "");
  EXPECT_EQ(t.cursor().row, 23);
  EXPECT_EQ(t.cursor().column, 1);

  InsertStream expected = expectedInsert("y", "Hello World", {"First line", "Second"});
  EXPECT_TRUE(sameBytes(expected.bytes, run.printer.bytes()));
  std::vector<ReceivedByte> received = run.printer.received();
  // Guards the index below: with five set-up bytes, received[5] is the sixth byte, the first one
  // after the codes.
  ASSERT_GT(received.size(), expected.setupLength);
  EXPECT_GT(received[expected.setupLength].at, lastEnter);
}

}  // namespace
}  // namespace cdinsert::test
