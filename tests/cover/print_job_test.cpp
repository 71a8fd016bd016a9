/*
 * Compares the printed insert with a stream that expectedStream rebuilds by hand from the frame.
 * The fixture joins a console and a printer channel to fakes; enter fills the request, then print
 * sends the set-up codes before the cover, as the stream needs. The tests look at the bytes at the
 * port and the dots on the screen, also when the port refuses a byte partway.
 */
#include "cover/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cover/cover_rows.h"
#include "fakes/fakes.h"
#include "services/errors.h"

namespace cdinsert {
namespace {

using fakes::rowText;

// The stream of one insert, written out line by line from the frame.
std::string expectedStream(const std::string& nlq, const std::string& title,
                           const std::vector<std::string>& lines) {
  const std::string bar = "\xB3", so = "\x0E", dc4 = "\x14", crlf = "\r\n";
  const std::string h45(45, '\xC4');
  const std::string blank = bar + std::string(45, ' ') + bar;
  // Text after SO is double width: a 22-character title takes 44 columns and leaves 1 space, while
  // 23 would need 46, so it goes out single width with 45 - 23 = 22 spaces.
  const std::string titleRow =
      title.size() <= 22 ? bar + so + title + dc4 + std::string(45 - 2 * title.size(), ' ') + bar
                         : bar + title + std::string(45 - title.size(), ' ') + bar;
  std::string s = nlq == "y" ? "\x1bx\x01\x1bG" : "\x1bG";
  // The literal is split because \x takes in every hex digit that follows: unsplit, the 0 would
  // become part of the escape.
  s += "\x1b"
       "0" +
       crlf;
  s += "\xDA" + h45 + "\xBF - cut here" + crlf;
  s += titleRow + crlf;
  s += "\xC3" + h45 + "\xB4 - fold here" + crlf;
  s += blank +
       "\x1b"
       "2" +
       crlf;
  // All 29 rows are written, however few lines there are. A line may hold at most 22 characters,
  // or the unsigned 45 - 2 * size wraps round.
  for (std::size_t k = 0; k < 29; ++k) {
    const std::string text = k < lines.size() ? lines[k] : "";
    s += bar + so + text + dc4 + std::string(45 - 2 * text.size(), ' ') + bar + crlf;
  }
  s += blank + crlf;
  s += blank +
       "\x1b"
       "0" +
       crlf;
  s += "\xC3" + h45 + "\xB4 - fold here" + crlf;
  s += titleRow + crlf;
  s += "\xC0" + h45 + "\xD9 - cut here" + crlf;
  s += "\x1b"
       "2" +
       crlf;
  s += "\x0c" + crlf;
  return s;
}

struct PrintJobTest : ::testing::Test {
  fakes::FakeTerminal terminal;
  fakes::FakeKeyboard keyboard;
  fakes::FakeClock clock;
  Console console{terminal, keyboard, clock};
  fakes::RecordingPort port;
  PrinterChannel printer{console, port};
  CoverRequest request;

  void SetUp() override {
    console.startConsole();
    console.clearScreen();
    console.showText("Working.");
  }
  void enter(const std::string& nlq, const std::string& title,
             const std::vector<std::string>& lines) {
    request.nlqAnswer = Text(nlq);
    request.titleText = Text(title);
    for (std::size_t k = 0; k < lines.size(); ++k) request.coverLines[k] = Text(lines[k]);
  }
  void print() {
    sendPrinterSetup(printer, request.nlqAnswer.view());
    printCover(printer, console, request, *titleSpacesFor(request.titleText.size()));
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
    // enter sets only the lines it is given, so without a fresh request the second case would
    // still print Side One and Side Two.
    request = CoverRequest{};
    enter(c.nlq, c.title, c.lines);
    print();
    const std::string expected = expectedStream(c.nlq, c.title, c.lines);
    EXPECT_EQ(port.bytes, expected);
    // 5 lines before the body, 29 body rows and 7 lines after them make 41.
    EXPECT_EQ(std::count(port.bytes.begin(), port.bytes.end(), '\n'), 41);
  }
}

TEST_F(PrintJobTest, SetupSendsOnlyTheModesAndNoLineEnd) {
  sendPrinterSetup(printer, "y");
  EXPECT_EQ(port.bytes, "\x1bx\x01\x1bG");
  EXPECT_EQ(printer.printerColumn(), 5);
  port.bytes.clear();
  sendPrinterSetup(printer, "n");
  EXPECT_EQ(port.bytes, "\x1bG");
}

TEST_F(PrintJobTest, OneDotPerBodyRowAndNothingElseOnTheScreen) {
  enter("n", "t", {"a"});
  print();
  EXPECT_EQ(rowText(console.screen(), 1), "Working." + std::string(29, '.'));
  EXPECT_EQ(console.screen().cursorRow, 1) << "no line end on the screen";
}

TEST_F(PrintJobTest, AFailureAtBodyRowKStopsTheStreamThere) {
  enter("y", "t", {"a", "b"});
  const std::string full = expectedStream("y", "t", {"a", "b"});
  for (int k : {1, 5, 29}) {
    SCOPED_TRACE(k);
    console.clearScreen();
    console.showText("Working.");
    // The failing byte: the third byte of body row k.
    std::size_t rowStart = 0;
    // Five lines come before the body, so row k starts after 5 + k - 1 line ends: 5 for k = 1, 33
    // for k = 29.
    for (int line = 0; line < 5 + k - 1; ++line) rowStart = full.find("\r\n", rowStart) + 2;
    fakes::RecordingPort failing;
    failing.failAt = rowStart + 2;
    failing.failStatus = kStatusOutOfPaper;
    PrinterChannel channel{console, failing};
    try {
      sendPrinterSetup(channel, "y");
      printCover(channel, console, request, *titleSpacesFor(1));
      ADD_FAILURE() << "no error";
    } catch (const RaisedError& e) {
      EXPECT_EQ(e.number, kPrinterOutOfPaper);
    }
    EXPECT_EQ(failing.bytes, full.substr(0, rowStart + 2));
    EXPECT_EQ(failing.attempts, rowStart + 3);
    // A row gets its dot only once it is whole: a failure in row 5 leaves 4 dots.
    EXPECT_EQ(rowText(console.screen(), 1), "Working." + std::string(k - 1, '.'));
  }
}

}  // namespace
}  // namespace cdinsert
