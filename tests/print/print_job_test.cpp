/*
 * Checks the stream of a whole cover, printer setup included, against streams that support code
 * builds or that the tests spell out from the rules. The fixture sends an Insert through a
 * PrinterChannel into a recording port, with enter filling the Insert and print sending it. The
 * port, the watch and the Insert keep their contents between runs, so a test that prints several
 * covers through the fixture empties the port and the Insert before each. The last test makes a
 * port fail inside a body row and checks where the stream stops.
 */
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "errors/error_numbers.h"
#include "fakes/fakes.h"
#include "print/cover_rows.h"
#include "support/insert_stream.h"
#include "support/long_lists.h"

namespace cdinsert {
namespace {

std::string expectedStream(const std::string& nlq, const std::string& title,
                           const std::vector<std::string>& lines) {
  return test::expectedInsert(nlq, title, lines).bytes;
}

struct PrintJobTest : ::testing::Test {
  fakes::FakePrintWatch watch;
  fakes::RecordingPort port;
  // Built from watch and port, so it has to be declared after them: members are initialised in the
  // order of their declaration.
  PrinterChannel printer{watch, port};
  Insert insert;

  // Lines are added to those already in the Insert, so a second cover needs a fresh Insert first.
  // Any nlq but "y" means draft.
  void enter(const std::string& nlq, const std::string& title,
             const std::vector<std::string>& lines) {
    insert.quality = nlq == "y" ? PrintQuality::kNearLetterQuality : PrintQuality::kDraft;
    insert.title = title;
    for (const std::string& line : lines) insert.entries.push_back({line});
  }
  void print() {
    sendPrinterSetup(printer, insert.quality);
    printCover(printer, watch, insert);
  }
};

TEST_F(PrintJobTest, TheWholeStreamByteForByte) {
  struct Case {
    std::string nlq, title;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"y", "Greatest Hits", {"Side One", "Side Two"}},
      {"n", "Greatest Hits", {}},
      {"n", std::string(23, 'T'), {std::string(22, 'L')}},
      {"y", "", {"\x82t\xE9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nlq + " " + c.title);
    port.bytes.clear();
    insert = Insert{};
    enter(c.nlq, c.title, c.lines);
    print();
    const std::string expected = expectedStream(c.nlq, c.title, c.lines);
    EXPECT_EQ(port.bytes, expected);
    // Five line ends come before the body, 29 in it and 7 after it, however few lines were
    // entered.
    EXPECT_EQ(std::count(port.bytes.begin(), port.bytes.end(), '\n'), 41);
  }
}

// The streams written out from the rules: 29 lines of large type, and a
// list with one line of normal width, which puts every body row there.
TEST_F(PrintJobTest, TwentyNineLinesInLargeTypeOrAllAtNormalWidth) {
  std::vector<std::string> large, list;
  for (int k = 1; k <= 29; ++k) {
    // The lengths run from 1 to 22, then 0 at k = 23, then 1 to 6, so the longest large-type row
    // and an empty one both occur.
    large.push_back(std::string(static_cast<std::size_t>(k % 23), static_cast<char>('@' + k)));
    list.push_back(k == 7 ? std::string(44, 'w') : (k < 10 ? "0" : "") + std::to_string(k));
  }
  list[20] = "";
  const std::string bar = "\xB3", so = "\x0E", dc4 = "\x14", crlf = "\r\n";
  const std::string blank = bar + std::string(45, ' ') + bar;
  for (const bool normal : {false, true}) {
    const std::vector<std::string>& lines = normal ? list : large;
    SCOPED_TRACE(normal ? "normal width" : "large type");
    port.bytes.clear();
    insert = Insert{};
    enter("n", "Doolittle", lines);
    print();
    std::string body;
    for (const std::string& line : lines) {
      if (normal) {
        body +=
            (line.empty() ? blank : bar + line + std::string(45 - line.size(), ' ') + bar) + crlf;
      } else {
        // No line here is over 22 bytes, so the unsigned subtraction stays at 1 or more.
        body += bar + so + line + dc4 + std::string(45 - 2 * line.size(), ' ') + bar + crlf;
      }
    }
    // The blank row that ends in ESC 2 comes just before the body. The literal is in two parts
    // because a hex escape would take the digit 2 as its own.
    const std::size_t start = port.bytes.find(blank +
                                              "\x1b"
                                              "2" +
                                              crlf);
    ASSERT_NE(start, std::string::npos);
    const std::size_t bodyStart = start + blank.size() + 2 + crlf.size();
    EXPECT_EQ(port.bytes.substr(bodyStart, body.size()), body);
    EXPECT_EQ(port.bytes.substr(bodyStart + body.size(), blank.size() + 2), blank + crlf);
    EXPECT_EQ(port.bytes, expectedStream("n", "Doolittle", lines));
    // The watch is not reset between the two passes, so the count is 29 and then 58.
    EXPECT_EQ(watch.rows % 29, 0);
  }
}

// More than a column holds: two columns of elite type, each body row the
// bar, ESC M, the two columns, ESC P, the bar; the title rows, the strips
// and the marks as on any card.
TEST_F(PrintJobTest, TwoColumnsOfEliteTypeByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> lines, left, right;
  };
  const std::vector<std::string> fiftyEight = test::fiftyEightLines();
  const Case cases[] = {
      {"forty tracks", test::fortyTrackLines(), test::fortyTracksLeft(), test::fortyTracksRight()},
      {"fifty-eight lines",
       fiftyEight,
       {fiftyEight.begin(), fiftyEight.begin() + 29},
       {fiftyEight.begin() + 29, fiftyEight.end()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    port.bytes.clear();
    insert = Insert{};
    watch.rows = 0;
    enter("n", "Trompe le Monde", c.lines);
    print();
    EXPECT_EQ(port.bytes,
              test::expectedTwoColumnInsert("n", "Trompe le Monde", c.left, c.right).bytes);
    EXPECT_EQ(watch.rows, 29);
  }
}

TEST_F(PrintJobTest, SetupSendsOnlyTheModesAndNoLineEnd) {
  sendPrinterSetup(printer, PrintQuality::kNearLetterQuality);
  EXPECT_EQ(port.bytes, "\x1bx\x01\x1bG");
  // The two codes are five bytes in all, and the channel counts each byte as a column.
  EXPECT_EQ(printer.printerColumn(), 5);
  port.bytes.clear();
  sendPrinterSetup(printer, PrintQuality::kDraft);
  EXPECT_EQ(port.bytes, "\x1bG");
}

TEST_F(PrintJobTest, TheFrontEndHearsOfEachBodyRowAndTheJobIsLeftOpen) {
  enter("n", "t", {"a"});
  print();
  EXPECT_EQ(watch.rows, 29);
  EXPECT_EQ(port.jobsEnded, 0) << "the front end ends the job, after its last insert";
}

TEST_F(PrintJobTest, AFailureAtBodyRowKStopsTheStreamThere) {
  enter("y", "t", {"a", "b"});
  const std::string full = expectedStream("y", "t", {"a", "b"});
  for (int k : {1, 5, 29}) {
    SCOPED_TRACE(k);
    fakes::FakePrintWatch rowWatch;
    // The failing byte: the third byte of body row k.
    std::size_t rowStart = 0;
    // Five line ends precede body row 1, so row k starts after 4 + k of them: for k = 5, after the
    // ninth.
    for (int line = 0; line < 5 + k - 1; ++line) rowStart = full.find("\r\n", rowStart) + 2;
    fakes::RecordingPort failing;
    failing.failAt = rowStart + 2;
    failing.failStatus = kStatusOutOfPaper;
    PrinterChannel channel{rowWatch, failing};
    try {
      sendPrinterSetup(channel, PrintQuality::kNearLetterQuality);
      printCover(channel, rowWatch, insert);
      ADD_FAILURE() << "no error";
    } catch (const errors::RaisedError& e) {
      EXPECT_EQ(e.number, errors::kPrinterOutOfPaper);
    }
    EXPECT_EQ(failing.bytes, full.substr(0, rowStart + 2));
    // failAt counts from 0, so the rowStart + 2 bytes before it arrive, and the failing one is one
    // attempt more.
    EXPECT_EQ(failing.attempts, rowStart + 3);
    EXPECT_EQ(rowWatch.rows, k - 1);
  }
}

}  // namespace
}  // namespace cdinsert
