/*
 * Makes the printer fail or the count overflow, then checks the trap on the screen, the exit
 * status and what the printer received. A printer fault is set before the dialogue starts, at an
 * offset into the expected stream, so it strikes at a known point of the job. The program still
 * exits with 0 after an error.
 */
#include <functional>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

const std::string kOutOfPaper = "error 27 - Out of Paper... Is the printer ready?";

struct JobFault {
  const char* name;
  std::function<size_t(const InsertStream&)> at;  // the failing byte
  int status;                                     // the answer; 0 closes the connection
  int dots;
  std::string message;  // the trap's message line, if it has one for the number
};

void PrintTo(const JobFault& c, std::ostream* out) {
  *out << c.name;
}

class PrintJobFault : public testing::TestWithParam<JobFault> {};

// With no cover line, "Working." stands on row 13 and the trap's lines follow.
TEST_P(PrintJobFault, StopsTheStreamAtTheFailingByteAndShowsTheTrap) {
  const JobFault& f = GetParam();
  InsertStream expected = expectedInsert("n", "Title", {});
  size_t failing = f.at(expected);
  ProgramRun run;
  if (f.status != 0) {
    run.printer.answerAt(failing, static_cast<uint8_t>(f.status));
  } else {
    run.printer.closeAt(failing);
  }
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.terminal.waitForText(14, kTrapLine));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  // These are rows 13 to 18. The message stands two rows below the trap line, and that row stays
  // empty for a fault that has none.
  EXPECT_EQ(rowsOf(run.terminal, 13, 18),
            (std::vector<std::string>{workingLine(f.dots), kTrapLine, "", f.message, "", ""}));
  // The printer receives the failing byte before it answers, so the stream is one byte longer than
  // the offset, and nothing may follow.
  EXPECT_TRUE(sameBytes(expected.bytes.substr(0, failing + 1), run.printer.bytes()));
  EXPECT_TRUE(run.toldPrinterFault(run.printer.path()));
}

// The dots count finished body rows: a fault at the start of row 5 shows 4, one at the form feed
// 29, and one in the title row or inside row 1 none.
INSTANTIATE_TEST_SUITE_P(
    Faults, PrintJobFault,
    testing::Values(JobFault{"OutOfPaperAtBodyRow5",
                             [](const InsertStream& s) { return s.bodyRowStart(5); }, 0x20, 4,
                             kOutOfPaper},
                    JobFault{"IoErrorAtTheFormFeed",
                             [](const InsertStream& s) { return s.formFeed(); }, 0x08, 29, ""},
                    JobFault{"TimeOutInTheTopTitleRow",
                             [](const InsertStream& s) { return s.lineStart[2] + 3; }, 0x01, 0, ""},
                    JobFault{"ConnectionClosedInBodyRow1",
                             [](const InsertStream& s) { return s.bodyRowStart(1) + 1; }, 0, 0,
                             ""}),
    CaseName());

TEST(Faults, TimeOutAtTheSetUpShowsTheTrapUnderTheCountQuestion) {
  ProgramRun run;
  // Byte 0 is the first set-up code. The set-up goes out after the count and before the first
  // cover-line editor, so row 12 stays empty and the printer holds a single byte.
  run.printer.answerAt(0, 0x01);
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.terminal.waitForText(10, kTrapLine));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(rowsOf(run.terminal, 8, 13),
            (std::vector<std::string>{kCountPrompt + " 2", "", kTrapLine, "", "", ""}));
  EXPECT_EQ(run.printer.bytes(), "\x1b");
  EXPECT_TRUE(run.toldPrinterFault(run.printer.path()));
}

// 1E39 is above the single-precision maximum of about 3.4E38, so it raises an error instead of
// being capped as a count of 3 is. This happens before the set-up, so the printer is not even
// connected to.
TEST(Faults, CountBeyondSinglePrecisionEndsBeforeAnythingIsPrinted) {
  ProgramRun run;
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("1E39"));
  ASSERT_TRUE(run.terminal.waitForText(10, kTrapLine));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(rowsOf(run.terminal, 8, 13),
            (std::vector<std::string>{kCountPrompt + " 1E39", "", kTrapLine, "", "", ""}));
  EXPECT_EQ(run.printer.connections(), 0);
}

}  // namespace
}  // namespace cdinsert::test
