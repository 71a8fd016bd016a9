/*
 * Tests the printing of inserts as a printer job, from CSV text to the bytes that reach a fake
 * port. The fixture's print makes a reading of the text and passes it to printInserts with the
 * channel, watch and progress. The tests then compare the port's bytes with streams built by the
 * test support code, or check the ended jobs, counted inserts and rows. Failures and breaks are
 * set on the fakes before printing starts.
 */
#include "command_line/insert_job.h"

#include <gtest/gtest.h>

#include "command_line/insert_texts.h"
#include "errors/error_numbers.h"
#include "fakes/fakes.h"
#include "support/byte_diff.h"
#include "support/insert_stream.h"

namespace cdinsert::command_line {
namespace {

struct InsertJobTest : ::testing::Test {
  fakes::FakePrintWatch watch;
  fakes::RecordingPort port;
  // Keep watch and port declared above the channel: members are initialised in order of
  // declaration, and the channel is built from both.
  PrinterChannel printer{watch, port};
  ProgressLine progress{-1, 3};

  // The inserts of `csv`, which must all be good.
  void print(const std::string& csv, bool draft) {
    InsertReading inserts(csv, "f.csv",
                          draft ? PrintQuality::kDraft : PrintQuality::kNearLetterQuality);
    printInserts(printer, watch, inserts, progress);
  }
};

// kThree as a CSV file.
const std::string kThreeCsv =
    "Summer Mix,Side A,Side B\n" + std::string(30, 'T') + "\n\"\",\xC3\xA9t\xCE\x98\n";
// The expected texts are in code page 437: é and Θ, two UTF-8 bytes each in the CSV, become \x82
// and \xE9. The quoted empty title stays an empty title.
const std::vector<InsertText> kThree = {
    {"Summer Mix", {"Side A", "Side B"}},
    {std::string(30, 'T'), {}},
    {"", {"\x82t\xE9"}},
};

// The stream of one insert without its set-up codes.
std::string coverOf(const std::string& nlq, const InsertText& insert) {
  const test::InsertStream stream = test::expectedInsert(nlq, insert.title, insert.lines);
  return stream.bytes.substr(stream.setupLength);
}

TEST_F(InsertJobTest, OneInsertIsTheDialoguesStream) {
  print("Summer Mix,Side A,Side B\n", false);
  EXPECT_TRUE(test::sameBytes(test::expectedInsert("y", "Summer Mix", {"Side A", "Side B"}).bytes,
                              port.bytes));
  EXPECT_EQ(port.jobsEnded, 1);
  EXPECT_EQ(progress.sent(), 1u);
  EXPECT_EQ(watch.rows, 29);
}

TEST_F(InsertJobTest, SeveralInsertsAreOneJobWithTheSetUpCodesOnce) {
  print(kThreeCsv, true);
  // An empty insert's stream supplies the set-up codes; the covers are then added without theirs.
  std::string expected(test::expectedInsert("n", "", {}).setup());
  for (const InsertText& insert : kThree) expected += coverOf("n", insert);
  EXPECT_TRUE(test::sameBytes(expected, port.bytes));
  EXPECT_EQ(port.jobsEnded, 1) << "the job ends once, after the last insert";
  EXPECT_EQ(progress.sent(), 3u);
}

TEST_F(InsertJobTest, EachFrontCardFollowsItsTrayCardAndThePairCountsOnce) {
  InsertReading inserts(kThreeCsv, "f.csv", PrintQuality::kNearLetterQuality,
                        FrontRequest{std::nullopt, "Pixies"});
  printInserts(printer, watch, inserts, progress);
  // Large type for the first title, elite width for the second's 30 bytes.
  std::string expected(test::expectedInsert("y", "", {}).setup());
  for (const InsertText& insert : kThree)
    expected += coverOf("y", insert) + test::expectedFrontCard(insert.title, "Pixies");
  EXPECT_TRUE(test::sameBytes(expected, port.bytes));
  EXPECT_EQ(port.jobsEnded, 1);
  EXPECT_EQ(progress.sent(), 3u);
  EXPECT_EQ(watch.rows, 3 * 29) << "the front card has no front-panel rows";
}

TEST_F(InsertJobTest, APrinterFailureStopsTheJobWhereItIs) {
  const std::size_t firstLength =
      test::expectedInsert("y", kThree[0].title, kThree[0].lines).bytes.size();
  // The first insert's stream, set-up codes included, fits before this point, and the failure
  // falls ten bytes into what follows; so just one insert is counted.
  port.failAt = firstLength + 10;
  port.failStatus = kStatusOutOfPaper;
  try {
    print(kThreeCsv, false);
    ADD_FAILURE() << "no error raised";
  } catch (const errors::RaisedError& error) {
    EXPECT_EQ(error.number, errors::kPrinterOutOfPaper);
  }
  EXPECT_EQ(progress.sent(), 1u);
  EXPECT_EQ(port.jobsEnded, 0) << "a failed job is never complete";
}

TEST_F(InsertJobTest, AFailureAtTheEndOfTheJobIsTheLastBytesFailure) {
  // The three inserts are sent and counted before this status turns up, at the end of the job.
  port.endStatus = kStatusIoError;
  EXPECT_THROW(print(kThreeCsv, false), errors::RaisedError);
  EXPECT_EQ(progress.sent(), 3u);
}

TEST_F(InsertJobTest, ABreakEndsTheJobBeforeTheNextText) {
  watch.breakPending = true;
  EXPECT_THROW(print(kThreeCsv, false), errors::ProgramEnd);
  EXPECT_EQ(port.bytes, "") << "the set-up codes are texts too";
  EXPECT_EQ(port.jobsEnded, 0);
}

}  // namespace
}  // namespace cdinsert::command_line
