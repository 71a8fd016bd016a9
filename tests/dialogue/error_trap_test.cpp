/*
 * Drives an ErrorTrap against the fake console and checks the rows, the cursor and the number it
 * leaves behind. What takeError writes depends on the state of the trap: before arming, or while
 * it is already handling an error, it writes the short safeguard line, and on the first error
 * after arming the general line with any message. That state stays in the trap, so the loops build
 * a fresh one for each number.
 */
#include "dialogue/error_trap.h"

#include <gtest/gtest.h>

#include "errors/error_numbers.h"
#include "fakes/fakes.h"

namespace cdinsert {
namespace {

using fakes::rowText;

struct ErrorTrapTest : ::testing::Test, fakes::FakeConsole {
  ErrorTrap trap;

  void SetUp() override {
    console.startConsole();
    console.clearScreen();
  }
  void take(int16_t number) { trap.takeError(console, number); }
};

TEST_F(ErrorTrapTest, ShowsTheGeneralLinesAndTheMessageOfAKnownNumber) {
  trap.armErrorTrap();
  console.setCursor(5, 1);
  console.showText("Working....");
  take(errors::kPrinterOutOfPaper);
  EXPECT_EQ(rowText(console.screen(), 5), "Working....");
  EXPECT_EQ(rowText(console.screen(), 6), "There has been an error.");
  EXPECT_EQ(rowText(console.screen(), 7), "");
  EXPECT_EQ(rowText(console.screen(), 8), "error 27 - Out of Paper... Is the printer ready?");
  EXPECT_EQ(console.screen().cursorRow, 9);
  EXPECT_EQ(trap.errorNumber(), errors::kPrinterOutOfPaper);
  // The trap is now running: an error inside it gets the safeguard line,
  // at the trap's own position.
  take(errors::kArgumentOutOfRange);
  EXPECT_EQ(rowText(console.screen(), 10), "Error 5  at pgm-ctr: 2");
  EXPECT_EQ(trap.errorNumber(), errors::kArgumentOutOfRange);
}

TEST_F(ErrorTrapTest, ANumberWithoutAMessageGetsTwoRowsAtColumn1AnEmptyRowFirst) {
  for (int16_t number : {5, 6, 24, 57}) {
    ErrorTrap fresh;
    fresh.armErrorTrap();
    console.clearScreen();
    console.setCursor(9, 1);
    fresh.takeError(console, number);
    EXPECT_EQ(rowText(console.screen(), 9), "");
    EXPECT_EQ(rowText(console.screen(), 10), "There has been an error.");
    EXPECT_EQ(rowText(console.screen(), 11), "");
    EXPECT_EQ(rowText(console.screen(), 12), "");
    EXPECT_EQ(console.screen().cursorRow, 12) << number;
  }
}

TEST_F(ErrorTrapTest, TheTextStoreMessages) {
  const std::pair<int16_t, const char*> cases[] = {
      {14, "error 14 - Out of string space memory. Limit 64k."},
      {15, "error 15 - String longer than 32,767 bytes."},
      {7, "error 7 - Out of memory."}};
  for (auto [number, line] : cases) {
    ErrorTrap fresh;
    fresh.armErrorTrap();
    console.clearScreen();
    fresh.takeError(console, number);
    // The message stands three rows below the starting row, just as a start on row 5 puts it on
    // row 8 in the first test.
    EXPECT_EQ(rowText(console.screen(), 4), line);
  }
}

TEST_F(ErrorTrapTest, APendingBreakEndsTheRunBeforeAnyTrapLine) {
  trap.armErrorTrap();
  breakRequest.request();
  // After a clear the general line would stand on row 2, so an empty row 2 shows that nothing was
  // written before the throw.
  EXPECT_THROW(trap.takeError(console, errors::kPrinterTimeOut), errors::ProgramEnd);
  EXPECT_EQ(rowText(console.screen(), 2), "");
}

TEST_F(ErrorTrapTest, BeforeArmingOnlyTheSafeguardLine) {
  console.showText("x");
  take(errors::kArgumentOutOfRange);
  EXPECT_EQ(rowText(console.screen(), 2), "Error 5  at pgm-ctr: 1");
  // The text is 22 characters and the trailing blank makes 23, which leaves the cursor at column
  // 24.
  EXPECT_EQ(console.screen().cursorColumn, 24) << "the row ends with a blank";

  ErrorTrap other;
  console.clearScreen();
  other.takeError(console, 300);
  EXPECT_EQ(rowText(console.screen(), 2), "Error 300");
  console.clearScreen();
  other.takeError(console, -2);
  // The minus sign takes the place of the blank that stands before a positive number.
  EXPECT_EQ(rowText(console.screen(), 2), "Error-2");
}

}  // namespace
}  // namespace cdinsert
