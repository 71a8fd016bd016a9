/*
 * Runs the program in a terminal session, answers its questions on print quality, title and count,
 * and checks the screen and the bytes that reach the printer. The steps wait for the screen they
 * expect before typing on, so their order must follow the dialogue. A refused quality answer or
 * title leads back to the first question, and the printed stream must match the answers as the
 * program counts them.
 */
#include <chrono>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

class RejectedQualityAnswer : public testing::TestWithParam<std::string> {};

// Only "y" and "n" go on; anything else asks again on a cleared screen.
TEST_P(RejectedQualityAnswer, AsksAgainOnAClearedScreen) {
  ProgramRun run;
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.waitForQualityQuestion());
  t.type(GetParam());
  // Trailing spaces are cut to match how a row reads back, so "y " is awaited as "y" and an empty
  // answer as the bare prompt.
  std::string echoed = kQualityPrompt + " " + GetParam();
  echoed.erase(echoed.find_last_not_of(' ') + 1);
  ASSERT_TRUE(t.waitUntil([&](const PtySession& s) { return s.row(3) == echoed; }, echoed));
  t.type("\r");
  ASSERT_TRUE(run.waitForQualityQuestion());
  std::vector<std::string> rows = t.rows();
  // The vector counts rows from 0 and row() from 1, so rows[2] is the row(3) awaited above.
  EXPECT_EQ(rows[0], kQualityHint);
  EXPECT_EQ(rows[2], kQualityPrompt);
  for (size_t r = 3; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1;
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.waitForTitleEditor());
  t.type("\x1c");
  EXPECT_TRUE(run.endsCleanly());
}

// Case and length must match exactly. A space after the letter spoils the answer, while spaces
// before it are accepted, as the "  n" case below shows.
INSTANTIATE_TEST_SUITE_P(Answers, RejectedQualityAnswer, testing::Values("Y", "yes", "", "y "));

struct InsertCase {
  const char* name;
  std::string quality;  // as typed
  std::string nlq;      // as it counts
  std::string title;
  std::string count;
  std::vector<std::string> lines;  // one editor each
  // 13 with no cover line or one, 14 with two, as the second line pushes it down.
  int workingRow;
};

// GoogleTest finds this by the argument's type and prints the name in a failure instead of the
// struct's bytes.
void PrintTo(const InsertCase& c, std::ostream* out) {
  *out << c.name;
}

class AnswersToInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(AnswersToInsert, PrintExactlyTheInsert) {
  const InsertCase& c = GetParam();
  ProgramRun run;
  ASSERT_TRUE(run.answerQuality(c.quality));
  ASSERT_TRUE(run.enterTitle(c.title));
  ASSERT_TRUE(run.answerCount(c.count));
  for (size_t k = 1; k <= c.lines.size(); ++k) {
    ASSERT_TRUE(run.enterCoverLine(static_cast<int>(k), c.lines[k - 1]));
  }
  ASSERT_TRUE(run.waitForWorking(c.workingRow, 29));
  ASSERT_TRUE(run.terminal.waitForText(c.workingRow + 1, kFoldHint));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(run.terminal.row(12), c.lines.empty() ? "" : "Line 1     " + c.lines[0]);
  EXPECT_TRUE(sameBytes(expectedInsert(c.nlq, c.title, c.lines).bytes, run.printer.bytes()));
}

// A count of 1.5 gives one editor, -3 and "many" give none, and 3 is capped at two. For the
// quality, the part before the comma or inside the quotes counts.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswersToInsert,
    testing::Values(
        InsertCase{"LeadingSpacesThenN", "  n", "n", "", "0", {}, 13},
        InsertCase{
            "FirstFieldBeforeTheComma", "y,n", "y", std::string(22, 'L'), "1.5", {"one"}, 13},
        InsertCase{"QuotedY", "\"y\"", "y", "Twenty-three bytes long", "1", {"x"}, 13},
        InsertCase{"NormalWidthTitle", "n", "n", std::string(44, 'W'), "-3", {}, 13},
        InsertCase{"CountCappedAtTwo", "y", "y", "T", "3", {"first", "second"}, 14},
        InsertCase{"CountThatIsNoNumber", "n", "n", "T", "many", {}, 13}),
    CaseName());

// Too long a title goes back to the print-quality question, after a message
// that stays for the pause.
TEST(Answers, TitleOf45BytesIsRefusedAndTheDialogueStartsAgain) {
  ProgramRun run;
  PtySession& t = run.terminal;
  std::string title(45, 'x');
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle(title));
  const std::string message = "  Line as entered is too long, try again";
  ASSERT_TRUE(t.waitForText(7, message));
  // The clock starts when the message is seen, slightly after it was drawn, so the measured time
  // can be shorter than the real pause.
  auto shown = std::chrono::steady_clock::now();
  EXPECT_EQ(t.row(6), "  " + title);
  EXPECT_EQ(t.row(7), message);
  EXPECT_EQ(run.printer.connections(), 0);
  ASSERT_TRUE(run.waitForQualityQuestion());
  EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds{1500});
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.enterTitle("Short"));
  ASSERT_TRUE(run.answerCount("0"));
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  // The first round answered "y" and the second "n", so a match proves that nothing of the refused
  // round was kept.
  EXPECT_TRUE(sameBytes(expectedInsert("n", "Short", {}).bytes, run.printer.bytes()));
}

}  // namespace
}  // namespace cdinsert::test
