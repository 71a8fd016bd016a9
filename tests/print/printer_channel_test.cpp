/*
 * Checks how the channel turns text into bytes at the port: it keeps a column count, adds its own
 * line ends at column 80 and turns a bad status into a raised error. The recording port can be
 * told to fail at a given byte, so the tests see what had been sent by then and where the column
 * stood. The watch supplies a pending break and counts the waits.
 */
#include "print/printer_channel.h"

#include <gtest/gtest.h>

#include "errors/error_numbers.h"
#include "fakes/fakes.h"

namespace cdinsert {
namespace {

struct PrinterChannelTest : ::testing::Test {
  fakes::FakePrintWatch watch;
  fakes::RecordingPort port;
  PrinterChannel channel{watch, port};

  // Only right from column 0, as the bytes add to the current column. They are then dropped from
  // the record, so that a test sees just its own.
  void moveToColumn(int column) {
    channel.printerSend(std::string(static_cast<std::size_t>(column), 'p'));
    port.bytes.clear();
  }
};

struct SendCase {
  const char* name;
  int startColumn;
  std::string text;
  std::string wire;
  int endColumn;
};

TEST_F(PrinterChannelTest, SendsBytesAsTheyAreWithItsOwnLineEndsAt80) {
  const std::string x80(80, 'x');
  // A text that would pass column 80 gets a line end before it, and a line that reaches 80 gets
  // one at once. At column 75, 6 bytes would make 81 and move down; 5 make 80 and the line end
  // follows them.
  const SendCase cases[] = {
      {"empty text", 7, "", "", 7},
      {"80 bytes at column 0", 0, x80, x80 + "\r\n", 0},
      {"6 bytes at column 75", 75, "abcdef", "\r\nabcdef", 6},
      {"5 bytes at column 75", 75, "abcde", "abcde\r\n", 0},
      {"81 bytes", 0, x80 + "y", "\r\n" + x80 + "\r\ny", 1},
      {"CR and LF inside count as columns", 0, "a\r\nb\t", "a\r\nb\t", 5},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    channel.printerEndLine();
    moveToColumn(c.startColumn);
    channel.printerSend(c.text);
    EXPECT_EQ(port.bytes, c.wire);
    EXPECT_EQ(channel.printerColumn(), c.endColumn);
  }
}

TEST_F(PrinterChannelTest, EndLineSendsCrLfAndResetsTheColumn) {
  channel.printerSend(std::string(80, 'x'));
  channel.printerEndLine();
  EXPECT_EQ(port.bytes, std::string(80, 'x') + "\r\n\r\n");
  EXPECT_EQ(channel.printerColumn(), 0);
}

TEST_F(PrinterChannelTest, StatusBitsGiveTheirErrorInOrder) {
  // Bit 0x20 goes before 0x08, and 0x08 before 0x01: 0x29 has all three and counts as out of
  // paper. 0x90 and 0xD6 have none of them and raise nothing.
  const std::pair<uint8_t, int16_t> cases[] = {
      {0x29, errors::kPrinterOutOfPaper},
      {0x20, errors::kPrinterOutOfPaper},
      {0x09, errors::kPrinterIoError},
      {0x08, errors::kPrinterIoError},
      {0x01, errors::kPrinterTimeOut},
      {0x90, 0},
      {0xD6, 0},
  };
  for (auto [status, error] : cases) {
    fakes::RecordingPort failing;
    failing.failAt = 0;
    failing.failStatus = status;
    PrinterChannel fresh{watch, failing};
    int16_t raised = 0;
    try {
      fresh.printerSend("ab");
    } catch (const errors::RaisedError& e) {
      raised = e.number;
    }
    EXPECT_EQ(raised, error) << "status " << int(status);
    EXPECT_EQ(failing.attempts, error ? 1u : 2u) << "nothing is retried or sent after a failure";
    EXPECT_EQ(fresh.printerColumn(), error ? 0 : 2);
  }
}

TEST_F(PrinterChannelTest, AFailedCarriageReturnLeavesItsLineFeedUnsent) {
  channel.printerSend("ab");
  // Byte 2, counted from 0, is the carriage return after "ab".
  port.failAt = 2;
  port.failStatus = kStatusTimeOut;
  EXPECT_THROW(channel.printerEndLine(), errors::RaisedError);
  EXPECT_EQ(port.bytes, "ab");
  EXPECT_EQ(port.attempts, 3u);
  EXPECT_EQ(channel.printerColumn(), 2);
}

TEST_F(PrinterChannelTest, APendingBreakStopsTheNextTextButNotALineEnd) {
  watch.breakPending = true;
  channel.printerEndLine();
  EXPECT_THROW(channel.printerSend("ab"), errors::ProgramEnd);
  EXPECT_EQ(port.bytes, "\r\n");
}

TEST_F(PrinterChannelTest, TheFrontEndHearsOfEveryWaitBeforeIt) {
  channel.printerSend("ab");
  // One wait for each byte sent; the end of the job adds a third.
  EXPECT_EQ(watch.waits, 2);
  channel.printerEndJob();
  EXPECT_EQ(watch.waits, 3);
  EXPECT_EQ(port.jobsEnded, 1);
  EXPECT_EQ(port.bytes, "ab") << "the end of the job adds no byte";
}

TEST_F(PrinterChannelTest, TheEndOfTheJobIsCheckedAsAByteIs) {
  const std::pair<uint8_t, int16_t> cases[] = {
      {kStatusOutOfPaper, errors::kPrinterOutOfPaper},
      {kStatusIoError, errors::kPrinterIoError},
      {kStatusTimeOut, errors::kPrinterTimeOut},
  };
  for (auto [status, error] : cases) {
    port.endStatus = status;
    try {
      channel.printerEndJob();
      ADD_FAILURE() << "no error for status " << int(status);
    } catch (const errors::RaisedError& e) {
      EXPECT_EQ(e.number, error);
    }
  }
}

}  // namespace
}  // namespace cdinsert
